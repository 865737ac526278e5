#include <gtest/gtest.h>

#include <string>

#include "app/menus.h"
#include "fake_platform.h"
#include "utilities/screens.h"

namespace sv {
namespace {

using test::at;
using test::Harness;
using test::ScriptExhausted;

const std::string kRefusal = at(22, "INCORRECT FORMAT- USE L OR F SUFFIX!");
const std::string kHitAnyKey = at(33, "Hit any key");

void expectExplanation(const ScreenModel& s) {
  EXPECT_ROW(s, 3, at(24, "LITER <==> CUBIC FOOT CONVERSION"));
  EXPECT_ROW(s, 8, at(15, "Enter the volume, followed by L or F to indicate"));
  EXPECT_ROW(s, 9, at(15, "liters or cubic feet (such as 99.9L).  The answer"));
  EXPECT_ROW(s, 10, at(15, "will be returned in the opposite units."));
}

// Types one entry and stops at the "Hit any key" wait.
void enter(Harness& h, const std::string& typed) {
  h.keys().typeLine(typed);
  EXPECT_THROW(VolumeConversion(h.program), ScriptExhausted);
}

bool refusalToneSounded(const test::FakeSound& sound) {
  for (const auto& n : sound.notes) {
    if (n.frequency_hz == 50 && n.duration_ticks == 5) return true;
  }
  return false;
}

TEST(VolumeConversion, AnswersInTheOtherUnit) {
  Harness h;
  enter(h, "99.9L");
  const ScreenModel& s = h.screen();
  expectExplanation(s);
  EXPECT_ROW(s, 12, at(15, "? 99.9L"));
  EXPECT_ROW(s, 15, at(22, " 99.9 liters = 3.5279 cubic feet"));
  EXPECT_ROW(s, 16, "");
  EXPECT_ROW(s, 22, kHitAnyKey);
  for (int r : {1, 2, 4, 5, 6, 7, 11, 13, 14, 17, 18, 19, 20, 21, 23, 24, 25}) EXPECT_ROW(s, r, "");
  EXPECT_EQ(s.row(), 23);
  EXPECT_EQ(s.col(), 1);
  EXPECT_TRUE(h.fake.sound.notes.empty());
}

TEST(VolumeConversion, AnswerRowsInThePlainFormatRoundedToFourDecimals) {
  struct Case {
    const char* typed;
    const char* answer;
  };
  const Case cases[] = {
      {"99.9L", " 99.9 liters = 3.5279 cubic feet"},
      {"1F", " 1 cubic feet = 28.3168 liters"},
      {"0.5L", " .5 liters = .0177 cubic feet"},
      {"-10L", "-10 liters =-.3531 cubic feet"},
      {"28.3168L", " 28.3168 liters = 1 cubic feet"},
      {"10F", " 10 cubic feet = 283.1685 liters"},
      {"10f", " 10 cubic feet = 283.1685 liters"},
      {"10 F", " 10 cubic feet = 283.1685 liters"},
      {"10LF", " 10 cubic feet = 283.1685 liters"},
      {"10l", " 10 liters = .3531 cubic feet"},
      {"L", " 0 liters = 0 cubic feet"},
      // The converted values carry single precision only.
      {"1000000L", " 1000000 liters = 35314.6602 cubic feet"},
      {"1000000F", " 1000000 cubic feet = 28316846 liters"},
      {"abcf", " 0 cubic feet = 0 liters"},
      {"  1.5e2L", " 150 liters = 5.2972 cubic feet"},
      {"\"2,5F\"", " 2 cubic feet = 56.6337 liters"},
      {"12.34567L ", ""},  // a trailing blank is the last character: refused
  };
  for (const Case& c : cases) {
    Harness h;
    enter(h, c.typed);
    const std::string answer = *c.answer ? at(22, c.answer) : "";
    EXPECT_ROW(h.screen(), 15, answer) << "entry " << c.typed;
    EXPECT_ROW(h.screen(), 16, *c.answer ? "" : kRefusal) << "entry " << c.typed;
    EXPECT_ROW(h.screen(), 22, kHitAnyKey);
    EXPECT_EQ(refusalToneSounded(h.fake.sound), !*c.answer) << "entry " << c.typed;
    EXPECT_EQ(test::reportCount(h.fake.sound), 0);
  }
}

TEST(VolumeConversion, WithoutAUnitLetterTheEntryIsRefused) {
  for (const char* typed : {"100", "", "1,5L", "5X"}) {
    Harness h;
    enter(h, typed);
    const ScreenModel& s = h.screen();
    expectExplanation(s);
    EXPECT_ROW(s, 12, at(15, *typed ? std::string("? ") + typed : "?"));
    EXPECT_ROW(s, 15, "");
    EXPECT_ROW(s, 16, kRefusal);
    EXPECT_ROW(s, 22, kHitAnyKey);
    ASSERT_EQ(h.fake.sound.notes.size(), 1u) << "entry " << typed;
    EXPECT_EQ(h.fake.sound.notes[0].frequency_hz, 50);
    EXPECT_EQ(h.fake.sound.notes[0].duration_ticks, 5);
  }
}

TEST(VolumeConversion, ARefusalStartsTheScreenAgain) {
  Harness h;
  h.keys().typeLine("100");
  h.keys().type(" ");
  EXPECT_THROW(VolumeConversion(h.program), ScriptExhausted);
  const ScreenModel& s = h.screen();
  expectExplanation(s);
  EXPECT_ROW(s, 12, at(15, "?"));
  for (int r : {13, 15, 16, 22}) EXPECT_ROW(s, r, "");
  EXPECT_EQ(s.row(), 12);
  EXPECT_EQ(s.col(), 17);
}

TEST(VolumeConversion, OnlyAValidEntryReturnsToTheMenu) {
  Harness h;
  h.keys().typeLine("100");
  h.keys().type("x");
  h.keys().enter();
  h.keys().extended(59);
  h.keys().typeLine("1F");
  h.keys().type("x");
  EXPECT_NO_THROW(VolumeConversion(h.program));
  EXPECT_TRUE(h.keys().keys.empty());
  EXPECT_ROW(h.screen(), 12, at(15, "? 1F"));
  EXPECT_ROW(h.screen(), 15, at(22, " 1 cubic feet = 28.3168 liters"));
  EXPECT_ROW(h.screen(), 16, "");
  EXPECT_EQ(h.fake.sound.notes.size(), 2u);
}

TEST(VolumeConversion, AConversionBeyondSinglePrecisionIsAnOverflow) {
  // 1E39 cubic feet in litres does not fit single precision; the litres are not needed here.
  Harness h;
  enter(h, "1E39L");
  EXPECT_ROW(h.screen(), 13, "AN ERROR HAS OCCURRED- THE ERROR CODE= 6");
  EXPECT_ROW(h.screen(), 14, "OVERFLOW ERROR!");
  EXPECT_ROW(h.screen(), 15, at(22, " 1E+39 liters = 3.53146617047717E+37 cubic feet"));
  EXPECT_ROW(h.screen(), 16, "");
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
}

TEST(VolumeConversion, AnAnswerThatOverflowedIsNotShown) {
  struct Case {
    const char* typed;
    int reports;
  };
  // 1E39 litres fail in litres only; 1E40 fails both units; 1E400 fails as a number.
  const Case cases[] = {{"1E39F", 1}, {"-1E39F", 1}, {"1E40L", 2},
                        {"1E40F", 2}, {"1E400L", 1}, {"1D400F", 1}};
  for (const Case& c : cases) {
    Harness h;
    h.keys().typeLine(c.typed);
    h.keys().type("x");
    EXPECT_NO_THROW(VolumeConversion(h.program)) << c.typed;
    // Each report takes two rows from row 13 on; no answer and no refusal follow them.
    for (int i = 0; i < c.reports; ++i) {
      EXPECT_ROW(h.screen(), 13 + 2 * i, "AN ERROR HAS OCCURRED- THE ERROR CODE= 6") << c.typed;
      EXPECT_ROW(h.screen(), 14 + 2 * i, "OVERFLOW ERROR!") << c.typed;
    }
    for (int r = 13 + 2 * c.reports; r <= 21; ++r) EXPECT_ROW(h.screen(), r, "") << c.typed;
    EXPECT_ROW(h.screen(), 22, kHitAnyKey);
    EXPECT_EQ(test::reportCount(h.fake.sound), c.reports) << c.typed;
    EXPECT_FALSE(refusalToneSounded(h.fake.sound));
  }
}

TEST(VolumeConversion, IsSelectionThreeOfMenu2) {
  Harness h;
  h.keys().type("3");
  h.keys().typeLine("1F");
  h.keys().type("x9");
  int at_result = 0;
  h.keys().onWait = [&] {
    if (h.keys().keys.size() == 2) {
      EXPECT_ROW(h.screen(), 15, at(22, " 1 cubic feet = 28.3168 liters"));
      ++at_result;
    }
  };
  UtilitiesMenu(h.program);
  EXPECT_EQ(at_result, 1);
  EXPECT_TRUE(h.keys().keys.empty());
}

}  // namespace
}  // namespace sv
