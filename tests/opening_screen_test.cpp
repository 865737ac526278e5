#include "shell/opening_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;

std::string at(size_t col, const std::string& text) { return std::string(col - 1, ' ') + text; }

void expectTitleOnly(const ScreenModel& s) {
  for (int r = 1; r <= 25; ++r) {
    if (r == 11) {
      EXPECT_ROW(s, r, at(30, "SONAVENT"));
    } else if (r == 13) {
      EXPECT_ROW(s, r, at(30, "FOR THE IBM COMPATIBLE COMPUTER"));
    } else if (r == 15) {
      EXPECT_ROW(s, r, at(30, "VERSION 3.00"));
    } else {
      EXPECT_ROW(s, r, "");
    }
  }
}

std::string pageRow(const ScreenModel& s, int page, int row) {
  std::string text;
  const auto& grid = s.pageText(page);
  for (int c = 0; c < s.cols(); ++c) text.push_back(static_cast<char>(grid[(row - 1) * s.cols() + c].ch));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(OpeningScreen, HercAndCgaShowAStillPictureUntilAnyKey) {
  struct Case {
    const char* type;
    ScreenMode mode;
  };
  for (const Case& c : {Case{"HERC", ScreenMode::Mono720x348}, Case{"CGA", ScreenMode::Mono640x200}}) {
    SCOPED_TRACE(c.type);
    Harness h;
    h.program.settings.displayType = c.type;
    int waits = 0;
    h.keys().onWait = [&] {
      EXPECT_EQ(h.screen().mode(), c.mode);
      expectTitleOnly(h.screen());
      ++waits;
    };
    h.keys().extended(59);  // F1 ends it as well
    h.keys().type("x");
    OpeningScreen(h.program);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(h.keys().keys.size(), 1u);
    EXPECT_TRUE(h.fake.clock.pauses.empty());
    EXPECT_EQ(reportCount(h.fake.sound), 0);
  }
}

TEST(OpeningScreen, EgaAndVgaAnimateTwoPagesInTheTextColours) {
  struct Case {
    const char* type;
    ScreenMode mode;
  };
  for (const Case& c : {Case{"EGA", ScreenMode::Color640x200}, Case{"VGA", ScreenMode::Color640x350}}) {
    SCOPED_TRACE(c.type);
    Harness h;
    h.program.settings.displayType = c.type;
    h.program.settings.textColor = 11;
    h.program.settings.backgroundColor = 5;
    std::vector<int> shown;
    h.fake.clock.onPause = [&] {
      EXPECT_EQ(h.screen().mode(), c.mode);
      shown.push_back(h.screen().shownPage());
    };
    h.keys().type(" ");
    OpeningScreen(h.program);
    EXPECT_EQ(h.keys().waits, 0);  // keys are polled, never waited for
    EXPECT_EQ(shown, (std::vector<int>{1, 0}));
    EXPECT_EQ(h.fake.clock.pauses, (std::vector<long>{4, 4}));
    EXPECT_EQ(h.screen().foreground(), 11);
    EXPECT_EQ(h.screen().background(), 5);
    EXPECT_EQ(h.screen().drawPage(), 1);
    for (int page : {0, 1}) {
      SCOPED_TRACE(page);
      EXPECT_EQ(pageRow(h.screen(), page, 11), at(30, "SONAVENT"));
      EXPECT_EQ(pageRow(h.screen(), page, 13), at(30, "FOR THE IBM COMPATIBLE COMPUTER"));
      EXPECT_EQ(pageRow(h.screen(), page, 15), at(30, "VERSION 3.00"));
      EXPECT_EQ(pageRow(h.screen(), page, 12), "");
    }
    EXPECT_EQ(reportCount(h.fake.sound), 0);
  }
}

TEST(OpeningScreen, OtherDisplayTypesShowNothing) {
  for (const char* type : {"MDA", "cga", "", "AUTO"}) {
    SCOPED_TRACE(type);
    Harness h;
    h.program.settings.displayType = type;
    OpeningScreen(h.program);
    EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
    EXPECT_EQ(h.keys().waits, 0);
    EXPECT_TRUE(h.fake.clock.pauses.empty());
  }
}

TEST(OpeningAnimation, TenFasterStepsReachAboutSevenNanosecondsWithoutGoingBelowZero) {
  double delay = 0.2f;
  for (int i = 0; i < 10; ++i) delay = adjustedFrameDelay(delay, "F");
  EXPECT_DOUBLE_EQ(delay, 7.450580596923828e-9);
  EXPECT_LT(adjustedFrameDelay(delay, "F"), 0);
  EXPECT_EQ(adjustedFrameDelay(0, "S"), static_cast<double>(0.02f));
  for (const char* other : {"f", "s", "", " ", "x", "\0;"}) {
    EXPECT_EQ(adjustedFrameDelay(0.2f, other), static_cast<double>(0.2f)) << other;
  }
}

struct AnimationRun {
  std::vector<long> pauses;
  int beeps;
};

AnimationRun animate(const std::string& keys) {
  Harness h;
  h.program.settings.displayType = "VGA";
  h.keys().type(keys);
  OpeningScreen(h.program);
  EXPECT_TRUE(h.keys().keys.empty());
  return {h.fake.clock.pauses, h.fake.sound.beeps};
}

// Ticks of the two pauses of each cycle for a delay of 0.2 less k steps of 0.02.
const long kTicksAfterFaster[] = {4, 3, 3, 3, 2, 2, 1, 1, 1, 0, 0};

std::vector<long> cycles(std::initializer_list<long> ticks) {
  std::vector<long> out;
  for (long t : ticks) out.insert(out.end(), {t, t});
  return out;
}

TEST(OpeningAnimation, EachFasterKeyShortensTheNextCycles) {
  const AnimationRun run = animate("FFFFFFFFFF ");
  std::vector<long> expected;
  for (long t : kTicksAfterFaster) expected.insert(expected.end(), {t, t});
  EXPECT_EQ(run.pauses, expected);
  EXPECT_EQ(run.beeps, 0);
}

TEST(OpeningAnimation, TheEleventhFasterKeyBeepsAndSoDoesEveryFurtherOne) {
  EXPECT_EQ(animate("FFFFFFFFFFF ").beeps, 1);
  const AnimationRun run = animate("FFFFFFFFFFFFF ");
  EXPECT_EQ(run.beeps, 3);
  EXPECT_EQ(std::vector<long>(run.pauses.end() - 8, run.pauses.end()), cycles({0, 0, 0, 0}));
}

TEST(OpeningAnimation, SlowerKeysLengthenTheCyclesAgainFromZero) {
  // At 0 after a beep, ten slower steps: 0.02 ... 0.2 seconds.
  const AnimationRun run = animate("FFFFFFFFFFFSSSSSSSSSS ");
  EXPECT_EQ(run.beeps, 1);
  EXPECT_EQ(std::vector<long>(run.pauses.end() - 22, run.pauses.end()),
            cycles({0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4}));
}

TEST(OpeningAnimation, OtherKeysAreTakenOnePerCycleAndIgnored) {
  EXPECT_EQ(animate("xfsF ").pauses, cycles({4, 4, 4, 4, 3}));
  EXPECT_EQ(animate("S ").pauses, cycles({4, 4}));  // 0.22 s is 4 ticks
  EXPECT_EQ(animate("SSS ").pauses, cycles({4, 4, 4, 5}));
}

}  // namespace
}  // namespace sv
