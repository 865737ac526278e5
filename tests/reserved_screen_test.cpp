#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menus.h"
#include "fake_platform.h"
#include "utilities/screens.h"

namespace sv {
namespace {

using test::at;
using test::Harness;

const std::string kReserved = at(20, "This area reserved for future additions.");
const std::string kEducation = at(14, "You think education is expensive.... try ignorance!");
const std::string kEngineers1 = at(15, "On the other hand, we know some EEs who can't get");
const std::string kEngineers2 = at(15, "the polarity right when screwing in a light bulb!");
const std::string kOpening = at(16, "The VGA opening screen reminded you of what!!!");

TEST(ReservedScreen, OneRemarkChosenByTheRandomNumber) {
  struct Case {
    double r;
    std::string row14;
    std::string row15;
  };
  const Case cases[] = {
      {0.75, kEducation, ""},
      {0.5000001, kEducation, ""},
      {0.5, kEngineers1, kEngineers2},
      {0.3, kEngineers1, kEngineers2},
      {0.25, kOpening, ""},
      {0.1, kOpening, ""},
      {0, kOpening, ""},
  };
  for (const Case& c : cases) {
    Harness h;
    int draws = 0;
    h.program.random = [&] {
      ++draws;
      return c.r;
    };
    ReservedScreen(h.program);
    const ScreenModel& s = h.screen();
    EXPECT_ROW(s, 12, kReserved) << "r = " << c.r;
    EXPECT_ROW(s, 14, c.row14) << "r = " << c.r;
    EXPECT_ROW(s, 15, c.row15) << "r = " << c.r;
    for (int r = 1; r <= 25; ++r) {
      if (r != 12 && r != 14 && r != 15) {
        EXPECT_ROW(s, r, "");
      }
    }
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), c.row15.empty() ? 15 : 16);
  }
}

TEST(ReservedScreen, PausesFourSecondsWithoutReadingKeys) {
  Harness h;
  h.program.random = [] { return 0.75; };
  h.keys().type("x");
  ReservedScreen(h.program);
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{73});
  EXPECT_EQ(h.keys().waits, 0);
  ASSERT_EQ(h.keys().keys.size(), 1u);
  EXPECT_EQ(h.keys().keys.front(), "x");
}

TEST(ReservedScreen, AKeyTypedDuringThePauseIsTheMenusNextSelection) {
  // "8" runs the screen; the "9" typed meanwhile returns from menu #2 once the pause is over.
  Harness h;
  h.program.random = [] { return 0.1; };
  h.keys().type("89");
  std::vector<long> pauses_at_wait;
  h.keys().onWait = [&] {
    pauses_at_wait.push_back(h.fake.clock.total_ticks);
    EXPECT_ROW(h.screen(), 4, at(35, "MENU #2"));
  };
  UtilitiesMenu(h.program);
  EXPECT_EQ(pauses_at_wait, (std::vector<long>{0, 73}));
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{73});
  EXPECT_TRUE(h.keys().keys.empty());
}

TEST(ReservedScreen, ANineTypedDuringThePauseLeadsBackToMenu1) {
  Harness h;
  h.keys().type("689");
  mainMenuPass(h.program);
  EXPECT_TRUE(h.keys().keys.empty());
  EXPECT_EQ(h.keys().waits, 3);
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{73});
  h.keys().onWait = [&] { EXPECT_ROW(h.screen(), 4, at(35, "MENU #1")); };
  EXPECT_THROW(mainMenuPass(h.program), test::ScriptExhausted);
}

}  // namespace
}  // namespace sv
