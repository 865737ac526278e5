#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "utilities/screens.h"

namespace sv {
namespace {

using test::at;
using test::Harness;
using test::promptRow;
using test::ScriptExhausted;

// The schematic as the user sees it; the screen holds the PC character set's bytes.
const char* const kSchematic[] = {
    "                         ┌─────────┐",
    "      ───────────────────┤   Z 1   ├──────────────┬──────────────────>",
    "        +                └─────────┘              │                +",
    "                                             ┌────┴────┐",
    "           INPUT                             │   Z 2   │      TO DRIVER",
    "                                             └────┬────┘    OR NEXT STAGE",
    "                                                  │",
    "        -                                         │                -",
    "      ────────────────────────────────────────────┴──────────────────>",
};

std::string toScreenBytes(const std::string& utf8) {
  static const std::map<std::string, char> boxes = {
      {"─", '\xC4'}, {"│", '\xB3'}, {"┌", '\xDA'}, {"┐", '\xBF'}, {"└", '\xC0'},
      {"┘", '\xD9'}, {"├", '\xC3'}, {"┤", '\xB4'}, {"┬", '\xC2'}, {"┴", '\xC1'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const std::string box = utf8.substr(i, 3);
    EXPECT_TRUE(boxes.count(box)) << "unexpected character in the picture";
    out += boxes.at(box);
    i += 3;
  }
  return out;
}

void expectSchematic(const ScreenModel& screen) {
  EXPECT_ROW(screen, 1, "");
  for (int r = 2; r <= 10; ++r) {
    std::string expected = toScreenBytes(kSchematic[r - 2]);
    expected.resize(80, ' ');
    EXPECT_EQ(screen.rowText(r), expected) << "row " << r << "\n" << test::dump(screen);
  }
}

// Runs the designer with the entries and returns the input screen at its last key wait.
std::vector<std::string> runDesigner(Harness& h, const std::vector<std::string>& entries) {
  for (const std::string& e : entries) h.keys().typeLine(e);
  h.keys().type("x");
  std::vector<std::string> input;
  h.keys().onWait = [&] {
    if (h.keys().keys.size() > 1) input = test::rows(h.screen());
  };
  CrossoverDesigner(h.program);
  h.keys().onWait = nullptr;
  EXPECT_TRUE(h.keys().keys.empty());
  return input;
}

void expectThreeWayExample(const ScreenModel& s) {
  expectSchematic(s);
  EXPECT_ROW(s, 13, at(17, "For the tweeter Z1=  2.46 uF and Z2=  0.64 mH"));
  EXPECT_ROW(s, 15, at(17, "For the midrange two stages are required:"));
  EXPECT_ROW(s, 16, at(17, "Stage 1  Z1= 26.92 uF and Z2=  5.27 mH"));
  EXPECT_ROW(s, 17, at(17, "Stage 2  Z1=  0.52 mH and Z2=  2.19 uF"));
  EXPECT_ROW(s, 19, at(17, "For the woofer Z1=  5.15 mH and Z2= 19.69 uF"));
  EXPECT_ROW(s, 22, at(17, "Be sure to reverse the polarity of the midrange!"));
  for (int r : {11, 12, 14, 18, 20, 21, 23, 24, 25}) EXPECT_ROW(s, r, "");
}

TEST(CrossoverDesigner, TwoWayAsksFourQuestionsAndShowsBothSections) {
  Harness h;
  const auto input = runDesigner(h, {"2", "8", "8", "3000"});
  ASSERT_FALSE(input.empty());
  EXPECT_EQ(input[3], at(17, "SECOND ORDER ALL PASS CROSSOVER (APC) DESIGNER"));
  EXPECT_EQ(input[10], promptRow(" Two (2) or three (3) way design (default is 0)", "2"));
  EXPECT_EQ(input[12], promptRow(" Enter woofer impedance in ohms (default is 0)", "8"));
  EXPECT_EQ(input[14], promptRow(" Enter tweeter impedance in ohms (default is 0)", "8"));
  EXPECT_EQ(input[16], promptRow(" Enter woofer crossover frequency (default is 0)", "3000"));
  for (int r : {1, 2, 4, 5, 6, 7, 8, 9, 11, 13, 15, 17, 18, 19, 20}) EXPECT_EQ(input[r], "") << r;

  const ScreenModel& s = h.screen();
  expectSchematic(s);
  EXPECT_ROW(s, 13, at(17, "For the tweeter Z1=  3.32 uF and Z2=  0.85 mH"));
  EXPECT_ROW(s, 15, at(17, "For the woofer Z1=  0.85 mH and Z2=  3.32 uF"));
  EXPECT_ROW(s, 17, at(17, "Be sure to reverse the polarity of the tweeter!"));
  EXPECT_ROW(s, 22, at(34, "Hit any key"));
  for (int r : {11, 12, 14, 16, 18, 19, 20, 21, 23, 24, 25}) EXPECT_ROW(s, r, "");
  EXPECT_EQ(test::reportCount(h.fake.sound), 0);
}

TEST(CrossoverDesigner, ThreeWayAsksSixQuestionsAndShowsFourSections) {
  Harness h;
  const auto input = runDesigner(h, {"3", "8", "8", "8", "500", "4000"});
  EXPECT_EQ(input[10], promptRow(" Two (2) or three (3) way design (default is 0)", "3"));
  EXPECT_EQ(input[12], promptRow(" Enter woofer impedance in ohms (default is 0)", "8"));
  EXPECT_EQ(input[14], promptRow(" Enter tweeter impedance in ohms (default is 0)", "8"));
  EXPECT_EQ(input[16], promptRow(" Enter midrange impedance in ohms (default is 0)", "8"));
  EXPECT_EQ(input[18], promptRow(" Enter woofer crossover frequency (default is 0)", "500"));
  EXPECT_EQ(input[20], promptRow(" Enter tweeter crossover frequency (default is 0)", "4000"));
  expectThreeWayExample(h.screen());
  EXPECT_EQ(test::reportCount(h.fake.sound), 0);
}

TEST(CrossoverDesigner, SecondVisitOffersTheFirstVisitsEntries) {
  Harness h;
  // On the first visit an empty entry offers 0, below the minimum, and is asked again.
  runDesigner(h, {"", "3", "8", "8", "8", "500", "4000"});
  const CrossoverInputs& in = h.program.crossover;
  EXPECT_EQ(in.wayCount, 3);
  EXPECT_EQ(in.tweeterCrossover, 4000);

  const auto input = runDesigner(h, {"", "", "", "", "", ""});
  EXPECT_EQ(input[10], promptRow(" Two (2) or three (3) way design (default is 3)", ""));
  EXPECT_EQ(input[12], promptRow(" Enter woofer impedance in ohms (default is 8)", ""));
  EXPECT_EQ(input[14], promptRow(" Enter tweeter impedance in ohms (default is 8)", ""));
  EXPECT_EQ(input[16], promptRow(" Enter midrange impedance in ohms (default is 8)", ""));
  EXPECT_EQ(input[18], promptRow(" Enter woofer crossover frequency (default is 500)", ""));
  EXPECT_EQ(input[20], promptRow(" Enter tweeter crossover frequency (default is 4000)", ""));
  expectThreeWayExample(h.screen());
}

TEST(CrossoverDesigner, AWayCountBetweenTwoAndThreeRunsTheThreeWayDesign) {
  Harness h;
  runDesigner(h, {"3", "8", "8", "8", "500", "4000"});
  const auto input = runDesigner(h, {"2.5", "", "", ""});
  EXPECT_EQ(input[10], promptRow(" Two (2) or three (3) way design (default is 3)", "2.5"));
  EXPECT_EQ(input[16], promptRow(" Enter woofer crossover frequency (default is 500)", ""));
  EXPECT_EQ(input[18], "");
  EXPECT_EQ(input[20], "");
  expectThreeWayExample(h.screen());
  EXPECT_EQ(h.program.crossover.wayCount, 2.5);
}

void expectUnusableThreeWay(const ScreenModel& s) {
  expectSchematic(s);
  EXPECT_ROW(s, 13, at(17, "For the tweeter Z1=  0.00 uF and Z2=  0.00 mH"));
  EXPECT_ROW(s, 16, at(17, "Stage 1  Z1=  0.00 uF and Z2=  0.00 mH"));
  EXPECT_ROW(s, 17, at(17, "Stage 2  Z1=  0.00 mH and Z2=  0.00 uF"));
  EXPECT_ROW(s, 19, at(17, "For the woofer Z1=  0.00 mH and Z2=  0.00 uF"));
  EXPECT_ROW(s, 22, at(17, "Be sure to reverse the polarity of the midrange!"));
}

TEST(CrossoverDesigner, CrossoversTooCloseFailOnAFirstVisit) {
  Harness h;
  runDesigner(h, {"3", "8", "8", "8", "3000", "4000"});
  // The square root of a negative number, then the four divisions by the zero k, a and g.
  EXPECT_EQ(test::reportCount(h.fake.sound), 5);
  expectUnusableThreeWay(h.screen());
}

TEST(CrossoverDesigner, CrossoversTooCloseOnASecondVisitShowNoEarlierComponents) {
  Harness h;
  runDesigner(h, {"3", "8", "8", "8", "500", "4000"});
  EXPECT_EQ(test::reportCount(h.fake.sound), 0);
  runDesigner(h, {"", "", "", "", "3000", ""});
  EXPECT_EQ(test::reportCount(h.fake.sound), 5);
  expectUnusableThreeWay(h.screen());
}

TEST(CrossoverDesigner, ATweeterCrossoverOfTwiceTheWooferCrossoverDividesByZero) {
  Harness h;
  runDesigner(h, {"3", "8", "8", "8", "1000", "2000"});
  // The division of step k, then the four that use k, a and g.
  EXPECT_EQ(test::reportCount(h.fake.sound), 5);
  expectUnusableThreeWay(h.screen());
}

TEST(CrossoverDesigner, AWayCountBetweenTwoAndThreeOnAFirstVisitHasNoTweeterCrossover) {
  Harness h;
  runDesigner(h, {"2.5", "8", "8", "500"});
  // A tweeter crossover and a midrange impedance of 0: every step that divides by
  // one of them, or by what failed before, is reported.
  EXPECT_EQ(test::reportCount(h.fake.sound), 10);
  expectUnusableThreeWay(h.screen());
}

TEST(CrossoverDesigner, ValuesTooWideForTheMaskCarryTheOverflowMark) {
  Harness h;
  runDesigner(h, {"2", "999", "999", "5"});
  EXPECT_ROW(h.screen(), 13, at(17, "For the tweeter Z1= 15.93 uF and Z2=%63598.32 mH"));
  EXPECT_ROW(h.screen(), 15, at(17, "For the woofer Z1=%63598.32 mH and Z2= 15.93 uF"));
  EXPECT_ROW(h.screen(), 17, at(17, "Be sure to reverse the polarity of the tweeter!"));
}

TEST(CrossoverDesigner, WaitsForOneKeyAfterTheResults) {
  Harness h;
  for (const char* e : {"2", "8", "8", "3000"}) h.keys().typeLine(e);
  EXPECT_THROW(CrossoverDesigner(h.program), ScriptExhausted);
  EXPECT_ROW(h.screen(), 22, at(34, "Hit any key"));
}

}  // namespace
}  // namespace sv
