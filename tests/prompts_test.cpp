#include "core/prompts.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;

struct PromptNumberTest : ::testing::Test {
  Harness h;
  float ask(float def, float lo, float hi) {
    h.screen().locate(9, 1);
    return promptNumber(h.program, "Enter Qts value", def, lo, hi);
  }
};

TEST_F(PromptNumberTest, ShowsTheDefaultRoundedAndReturnsItUnrounded) {
  h.keys().enter();
  EXPECT_EQ(ask(1.234567f, 0.01f, 999), 1.234567f);
  EXPECT_ROW(h.screen(), 9, " Enter Qts value (default is 1.23)" + std::string(25, ' ') + "?");
  EXPECT_EQ(h.screen().row(), 11);
  EXPECT_EQ(h.screen().col(), 1);
}

TEST_F(PromptNumberTest, DefaultBelowOneHasNoLeadingZero) {
  h.keys().enter();
  EXPECT_EQ(ask(0.35f, 0.01f, 999), 0.35f);
  EXPECT_EQ(test::row(h.screen(), 9).substr(0, 33), " Enter Qts value (default is .35)");
}

TEST_F(PromptNumberTest, EntriesConvertLikeTheProgramsNumbers) {
  struct Case {
    const char* typed;
    float expected;
  };
  const Case cases[] = {{"12abc", 12}, {"abc", 7},   {"5,3", 5},     {"1.5E2", 150},
                        {"0", 7},      {"999", 999}, {"0.01", 0.01f}};
  for (const auto& c : cases) {
    Harness fresh;
    fresh.keys().typeLine(c.typed);
    fresh.screen().locate(9, 1);
    EXPECT_EQ(promptNumber(fresh.program, "Enter Qts value", 7, 0.01f, 999), c.expected) << c.typed;
  }
}

TEST_F(PromptNumberTest, OutOfRangeIsAskedAgainOnTheSameRow) {
  h.keys().typeLine("1000");
  h.keys().typeLine("1e39");  // beyond single precision
  h.keys().typeLine("5");
  int waits_at_second_ask = -1;
  h.keys().onWait = [&] {
    if (h.keys().keys.size() == 7 && waits_at_second_ask < 0) {
      waits_at_second_ask = h.keys().waits;
      // Columns 60 to 70 were cleared before "? " was printed again.
      EXPECT_EQ(h.screen().rowText(9).substr(59, 11), "?          ");
    }
  };
  EXPECT_EQ(ask(7, 0.01f, 999), 5);
  EXPECT_GT(waits_at_second_ask, 0);
  EXPECT_EQ(test::row(h.screen(), 9).substr(59), "? 5");
  EXPECT_EQ(h.screen().row(), 11);
}

TEST_F(PromptNumberTest, ZeroDefaultForcesAnEntry) {
  h.keys().enter();
  h.keys().typeLine("0");
  h.keys().typeLine("0.001");
  h.keys().typeLine("0.5");
  EXPECT_EQ(ask(0, 0.01f, 999), 0.5f);
}

TEST_F(PromptNumberTest, LineEditorKeys) {
  h.keys().type("12");
  h.keys().type("\b");
  h.keys().extended(75);    // Left arrow removes too
  h.keys().type("34\x1b");  // Esc removes all
  h.keys().typeLine("8");
  EXPECT_EQ(ask(7, 0.01f, 999), 8);
  EXPECT_EQ(test::row(h.screen(), 9).substr(59), "? 8");
}

TEST(PromptInteger, DigitsOnlyWithBackspace) {
  Harness h;
  h.screen().locate(8, 1);
  h.keys().type("1x2\b5-.");
  h.keys().extended(59);
  h.keys().enter();
  EXPECT_EQ(promptInteger(h.program, "Select text color 0-15", 7, 0, 15), 15);
  EXPECT_EQ(test::row(h.screen(), 8),
            " Select text color 0-15 (default is 7)" + std::string(21, ' ') + "?15");
  EXPECT_EQ(h.screen().row(), 9);
}

TEST(PromptInteger, EnterAloneGivesTheDefaultAndOutOfRangeAsksAgain) {
  Harness h;
  h.screen().locate(8, 1);
  h.keys().typeLine("16");
  h.keys().typeLine("99999999999");
  h.keys().enter();
  bool saw_underscore = false;
  h.keys().onWait = [&] {
    if (h.keys().keys.size() == 1) saw_underscore = h.screen().rowText(8).substr(59, 3) == "?_ ";
  };
  EXPECT_EQ(promptInteger(h.program, "Select text color 0-15", 7, 0, 15), 7);
  EXPECT_TRUE(saw_underscore);
}

TEST(PromptDriverName, ShowsAtMost23CharactersAndKeepsTheWholeName) {
  Harness h;
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!";  // 27 characters
  h.screen().locate(7, 1);
  h.keys().enter();
  EXPECT_EQ(promptDriverName(h.program, name, 23), name);
  EXPECT_EQ(test::row(h.screen(), 7),
            " Enter driver name (default is ABCDEFGHIJKLMNOPQRSTUVW)" + std::string(4, ' ') + "?");
  EXPECT_EQ(h.screen().row(), 9);
}

TEST(PromptDriverName, EntryRules) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {{"  A,B", "A"}, {"\"A,B\" x", "A,B"}, {"WOOFER 12  ", "WOOFER 12  "}};
  for (const auto& c : cases) {
    Harness h;
    h.keys().typeLine(c.typed);
    EXPECT_EQ(promptDriverName(h.program, "OLD", 23), c.expected);
  }
}

TEST(WaitForKey, TakesATypedAheadKey) {
  Harness h;
  h.keys().extended(68);
  EXPECT_EQ(waitForKey(h.program), std::string("\0D", 2));
  EXPECT_TRUE(isKey("y", 'Y'));
  EXPECT_TRUE(isKey("Y", 'y'));
  EXPECT_FALSE(isKey(std::string("\0\x15", 2), 'Y'));
}

}  // namespace
}  // namespace sv
