#include <gtest/gtest.h>

#include <string>

#include "app/menus.h"
#include "fake_platform.h"
#include "utilities/screens.h"

namespace sv {
namespace {

using test::Harness;
using test::promptRow;
using test::ScriptExhausted;

const std::string kTitle = std::string(19, ' ') + "VENT LENGTH CALCULATOR FOR ROUND TUBING";
const std::string kWarning =
    std::string(10, ' ') + "WARNING: Negative vent lengths are difficult to fabricate!";
const std::string kRepeat = std::string(19, ' ') + "Hit 'R' to repeat, any other for menu #2";

std::string lengthRow(const std::string& length) {
  return std::string(24, ' ') + "The vent length = " + length + " inches";
}

// Types the three entries and stops at the closing key wait.
void runPass(Harness& h, const char* diameter, const char* fb, const char* vb) {
  h.keys().typeLine(diameter);
  h.keys().typeLine(fb);
  h.keys().typeLine(vb);
  EXPECT_THROW(VentLengthCalculator(h.program), ScriptExhausted);
}

TEST(VentLengthCalculator, ShowsTheLengthOfTheTube) {
  Harness h;
  runPass(h, "4", "30", "2");
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 3, kTitle);
  EXPECT_ROW(s, 7, promptRow(" Enter tubing ID in inches (default is 0)", "4"));
  EXPECT_ROW(s, 9, promptRow(" Enter tuning frequency in Hertz (default is 0)", "30"));
  EXPECT_ROW(s, 11, promptRow(" Enter enclosure volume (default is 0)", "2"));
  EXPECT_ROW(s, 16, lengthRow("15.89"));
  EXPECT_ROW(s, 18, "");
  EXPECT_ROW(s, 20, kRepeat);
  for (int r : {1, 2, 4, 5, 6, 8, 10, 12, 13, 14, 15, 17, 19, 21, 22, 23, 24, 25}) {
    EXPECT_ROW(s, r, "");
  }
  EXPECT_EQ(h.program.tubeDiameter, 4);
  EXPECT_EQ(s.row(), 21);
  EXPECT_EQ(s.col(), 1);
}

TEST(VentLengthCalculator, LengthsThroughTheMaskAndTheWarning) {
  struct Case {
    const char* diameter;
    const char* fb;
    const char* vb;
    const char* length;
    bool warned;
  };
  const Case cases[] = {
      {"1", "50", "10", "-0.65", true},
      {"12", "20", "0.01", "%76189.14", false},
      {"0.5", "999", "999", "-0.37", true},
      {"12", "30", "0.01", "%33856.96", false},
      // Lengths a hair either side of 0: the sign decides the warning, not the rounding.
      {"6", "20", "43.40278", "-0.00", true},
      {"6", "20", "43.4027", " 0.00", false},
  };
  for (const Case& c : cases) {
    Harness h;
    runPass(h, c.diameter, c.fb, c.vb);
    EXPECT_ROW(h.screen(), 16, lengthRow(c.length)) << c.diameter << " " << c.fb << " " << c.vb;
    EXPECT_ROW(h.screen(), 18, c.warned ? kWarning : "");
    EXPECT_ROW(h.screen(), 20, kRepeat);
  }
}

TEST(VentLengthCalculator, OffersTheCurrentDesignAndTakesItUnrounded) {
  Harness h;
  h.program.design.tuningFrequency = 30.456;
  h.program.design.boxVolume = 1.254;
  h.program.tubeDiameter = 2;
  h.keys().enter();
  h.keys().enter();
  h.keys().enter();
  EXPECT_THROW(VentLengthCalculator(h.program), ScriptExhausted);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 7, promptRow(" Enter tubing ID in inches (default is 2)", ""));
  EXPECT_ROW(s, 9, promptRow(" Enter tuning frequency in Hertz (default is 30.46)", ""));
  EXPECT_ROW(s, 11, promptRow(" Enter enclosure volume (default is 1.25)", ""));
  // The values unrounded give 5.82; the shown 30.46 and 1.25 would give 5.84.
  EXPECT_ROW(s, 16, lengthRow(" 5.82"));
  EXPECT_EQ(h.program.tubeDiameter, 2);
  EXPECT_EQ(h.program.design.tuningFrequency, 30.456);
  EXPECT_EQ(h.program.design.boxVolume, 1.254);
}

TEST(VentLengthCalculator, ZeroDefaultsMustBeTyped) {
  Harness h;
  h.keys().enter();  // diameter default 0 lies below 0.5: asked again
  h.keys().typeLine("0.4");
  h.keys().typeLine("12");
  h.keys().enter();
  h.keys().typeLine("30");
  h.keys().typeLine("0.009");
  h.keys().typeLine("0.01");
  EXPECT_THROW(VentLengthCalculator(h.program), ScriptExhausted);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 7, promptRow(" Enter tubing ID in inches (default is 0)", "12"));
  EXPECT_ROW(s, 9, promptRow(" Enter tuning frequency in Hertz (default is 0)", "30"));
  EXPECT_ROW(s, 11, promptRow(" Enter enclosure volume (default is 0)", "0.01"));
  EXPECT_ROW(s, 16, lengthRow("%33856.96"));
  EXPECT_EQ(h.program.tubeDiameter, 12);
}

TEST(VentLengthCalculator, RRepeatsWithTheDiameterJustEntered) {
  for (const char* key : {"R", "r"}) {
    Harness h;
    h.program.design.tuningFrequency = 30.5;
    h.program.design.boxVolume = 1.25;
    h.keys().typeLine("4");
    h.keys().typeLine("30");
    h.keys().typeLine("2");
    h.keys().type(key);
    h.keys().enter();
    h.keys().enter();
    h.keys().enter();
    EXPECT_THROW(VentLengthCalculator(h.program), ScriptExhausted);
    const ScreenModel& s = h.screen();
    EXPECT_ROW(s, 3, kTitle);
    EXPECT_ROW(s, 7, promptRow(" Enter tubing ID in inches (default is 4)", ""));
    // Not the 30 and 2 of the first pass: the design again.
    EXPECT_ROW(s, 9, promptRow(" Enter tuning frequency in Hertz (default is 30.5)", ""));
    EXPECT_ROW(s, 11, promptRow(" Enter enclosure volume (default is 1.25)", ""));
    EXPECT_ROW(s, 16, lengthRow("26.20"));
    EXPECT_EQ(h.program.tubeDiameter, 4);
  }
}

TEST(VentLengthCalculator, ARepeatStartsFromAClearedScreen) {
  Harness h;
  h.keys().typeLine("1");
  h.keys().typeLine("50");
  h.keys().typeLine("10");
  h.keys().type("R");
  EXPECT_THROW(VentLengthCalculator(h.program), ScriptExhausted);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 3, kTitle);
  EXPECT_ROW(s, 7, promptRow(" Enter tubing ID in inches (default is 1)", ""));
  for (int r : {9, 11, 16, 18, 20}) EXPECT_ROW(s, r, "");
}

TEST(VentLengthCalculator, AnyOtherKeyReturns) {
  for (std::string key : {std::string("\r"), std::string(" "), std::string("9"),
                          std::string("\0;", 2), std::string("\0\x48", 2)}) {
    Harness h;
    h.keys().typeLine("4");
    h.keys().typeLine("30");
    h.keys().typeLine("2");
    h.keys().keys.push_back(key);
    EXPECT_NO_THROW(VentLengthCalculator(h.program));
    EXPECT_TRUE(h.keys().keys.empty());
    EXPECT_ROW(h.screen(), 16, lengthRow("15.89"));
  }
}

TEST(VentLengthCalculator, IsSelectionOneOfMenu2) {
  Harness h;
  h.keys().type("1");
  h.keys().typeLine("4");
  h.keys().typeLine("30");
  h.keys().typeLine("2");
  h.keys().type("x9");
  int at_result = 0;
  h.keys().onWait = [&] {
    if (h.keys().keys.size() == 2) {
      EXPECT_ROW(h.screen(), 16, lengthRow("15.89"));
      ++at_result;
    }
  };
  UtilitiesMenu(h.program);
  EXPECT_EQ(at_result, 1);
  EXPECT_TRUE(h.keys().keys.empty());
}

}  // namespace
}  // namespace sv
