#include "app/opening_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace sv {
namespace {

using test::at;
using test::Harness;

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
  for (int c = 0; c < s.cols(); ++c)
    text.push_back(static_cast<char>(grid[(row - 1) * s.cols() + c].ch));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(OpeningScreen, HercAndCgaShowAStillPictureUntilAnyKey) {
  struct Case {
    const char* type;
    ScreenMode mode;
  };
  for (const Case& c :
       {Case{"HERC", ScreenMode::Mono720x348}, Case{"CGA", ScreenMode::Mono640x200}}) {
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
  for (const Case& c :
       {Case{"EGA", ScreenMode::Color640x200}, Case{"VGA", ScreenMode::Color640x350}}) {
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

// The colour of the pixel under a logical point.
int at(const ScreenModel& s, int page, double x, double y) {
  return s.pixel(page, static_cast<int>(std::floor(s.pixelX(x) + 0.5)),
                 static_cast<int>(std::floor(s.pixelY(y) + 0.5)));
}

// The pixel of an arc's point at an angle (vertical radius by the 4:3 proportions).
int onArc(const ScreenModel& s, int page, double cx, double cy, double radius, float angle) {
  const double rx = radius * (s.widthPx() - 1) / 1000.0;
  const double ry = rx * 4.0 * s.heightPx() / (3.0 * s.widthPx());
  const double x = s.pixelX(cx) + rx * std::cos(angle);
  const double y = s.pixelY(cy) - ry * std::sin(angle);
  return s.pixel(page, static_cast<int>(std::floor(x + 0.5)),
                 static_cast<int>(std::floor(y + 0.5)));
}

TEST(OpeningScreen, TheStillPictureIsDrawnInTheSingleForeground) {
  Harness h;
  h.keys().type("x");
  OpeningScreen(h.program);
  const ScreenModel& s = h.screen();
  ASSERT_EQ(s.mode(), ScreenMode::Mono640x200);
  // The two frames, corners and edges; nothing between them.
  for (auto [x, y] : {std::pair{15, 15},
                      {985, 15},
                      {15, 735},
                      {985, 735},
                      {500, 15},
                      {15, 400},
                      {25, 25},
                      {975, 725},
                      {500, 725}}) {
    EXPECT_EQ(at(s, 0, x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(at(s, 0, 500, 20), 0);
  EXPECT_EQ(at(s, 0, 500, 300), 0);
  // The upper cone line, the basket edge and the figure.
  EXPECT_EQ(at(s, 0, 240, 330), 1);
  EXPECT_EQ(at(s, 0, 360, 210), 1);
  EXPECT_EQ(at(s, 0, 370, 150), 1);
  EXPECT_EQ(at(s, 0, 910, 500), 1);
  EXPECT_EQ(reportCount(h.fake.sound), 0);
}

TEST(OpeningScreen, TheTwoPicturesLieOnTheirOwnPages) {
  Harness h;
  h.program.settings.displayType = "VGA";
  h.program.settings.textColor = 11;
  h.keys().type(" ");
  OpeningScreen(h.program);
  const ScreenModel& s = h.screen();
  ASSERT_EQ(s.mode(), ScreenMode::Color640x350);
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(at(s, page, 15, 15), 11);
    EXPECT_EQ(at(s, page, 975, 725), 11);
    EXPECT_EQ(at(s, page, 130, 300), 11);  // the magnet
    EXPECT_EQ(at(s, page, 860, 250), 11);  // the figure
  }
  // The cone moves 20 units to the right.
  EXPECT_EQ(at(s, 0, 360, 210), 11);
  EXPECT_EQ(at(s, 0, 380, 210), 0);
  EXPECT_EQ(at(s, 1, 380, 210), 11);
  EXPECT_EQ(at(s, 1, 360, 210), 0);
  // The dust cap runs counter-clockwise from 5.58 through 0 to 7.02 (0.737).
  EXPECT_EQ(onArc(s, 0, 190, 375, 65, 5.58f), 11);
  EXPECT_EQ(onArc(s, 0, 190, 375, 65, 0.0f), 11);
  EXPECT_EQ(onArc(s, 0, 190, 375, 65, 7.02f - 6.2831853f), 11);
  EXPECT_EQ(onArc(s, 0, 190, 375, 65, 1.5708f), 0);
  EXPECT_EQ(onArc(s, 1, 210, 375, 65, 0.0f), 11);
  // The figure's arc: its left half only, 2 units further left on page 1.
  EXPECT_EQ(onArc(s, 0, 857, 375, 35, 3.1416f), 11);
  EXPECT_EQ(onArc(s, 0, 857, 375, 35, 0.0f), 0);
  EXPECT_EQ(onArc(s, 1, 855, 375, 35, 3.1416f), 11);
  EXPECT_EQ(reportCount(h.fake.sound), 0);
}

TEST(OpeningScreen, AModeThatCannotBeShownReportsEachDrawingStep) {
  Harness h;
  h.program.settings.displayType = "HERC";
  h.fake.display.unsupported.insert(ScreenMode::Mono720x348);
  h.keys().type("x");
  OpeningScreen(h.program);
  EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
  // The switch, the window, 2 frames, 8 moving elements and 25 common ones;
  // the title is printed on the text screen.
  EXPECT_EQ(reportCount(h.fake.sound), 1 + 1 + 2 + 8 + 25);
  EXPECT_TRUE(h.keys().keys.empty());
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
