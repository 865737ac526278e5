#include "app/menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;
using test::ScriptExhausted;

void expectMenu1(const ScreenModel& s) {
  EXPECT_ROW(s, 3, std::string(25, ' ') + "SONAVENT");
  EXPECT_ROW(s, 4, std::string(34, ' ') + "MENU #1");
  EXPECT_ROW(s, 8, std::string(22, ' ') + "1. LOAD driver data from disk");
  EXPECT_ROW(s, 9, std::string(22, ' ') + "2. automatic PORTED enclosure design");
  EXPECT_ROW(s, 10, std::string(22, ' ') + "3. manual PORTED enclosure design");
  EXPECT_ROW(s, 11, std::string(22, ' ') + "4. SEALED enclosure design");
  EXPECT_ROW(s, 12, std::string(22, ' ') + "5. calculate maximum POWER levels");
  EXPECT_ROW(s, 13, std::string(22, ' ') + "6. UTILITIES menu");
  EXPECT_ROW(s, 14, std::string(22, ' ') + "7. SAVE driver data to disk");
  EXPECT_ROW(s, 15, std::string(22, ' ') + "8. EXIT to DOS");
  EXPECT_ROW(s, 22, std::string(27, ' ') + "ENTER SELECTION (1-8)");
  for (int r : {1, 2, 5, 6, 7, 16, 17, 18, 19, 20, 21, 23, 24, 25}) EXPECT_ROW(s, r, "");
}

void expectMenu2(const ScreenModel& s) {
  EXPECT_ROW(s, 4, std::string(34, ' ') + "MENU #2");
  EXPECT_ROW(s, 8, std::string(22, ' ') + "1. calculate PORT dimensions");
  EXPECT_ROW(s, 9, std::string(22, ' ') + "2. calculate ENCLOSURE dimensions");
  EXPECT_ROW(s, 10, std::string(22, ' ') + "3. CONVERT liters or cubic feet");
  EXPECT_ROW(s, 11, std::string(22, ' ') + "4. CROSSOVER design aid");
  EXPECT_ROW(s, 12, std::string(22, ' ') + "5. SETUP display, colors, and path");
  EXPECT_ROW(s, 13, std::string(22, ' ') + "6. calculate DRIVER parameters (advanced users)");
  EXPECT_ROW(s, 14, std::string(22, ' ') + "7. shell to DOS (return with 'exit' command)");
  EXPECT_ROW(s, 15, std::string(22, ' ') + "8. n/a");
  EXPECT_ROW(s, 16, std::string(22, ' ') + "9. RETURN to main menu");
  EXPECT_ROW(s, 22, std::string(27, ' ') + "ENTER SELECTION (1-9)");
}

TEST(MainMenu, DrawnAtItsRowsInYellowOnBlueWithTheCursorOnRow23) {
  Harness h;
  int checked = 0;
  h.keys().onWait = [&] {
    expectMenu1(h.screen());
    EXPECT_EQ(h.screen().row(), 23);
    EXPECT_EQ(h.screen().col(), 1);
    EXPECT_EQ(h.screen().cell(3, 26).fg, 14);
    EXPECT_EQ(h.screen().cell(3, 26).bg, 1);
    EXPECT_EQ(h.screen().cell(25, 80).bg, 1);
    ++checked;
  };
  EXPECT_THROW(mainMenuPass(h.program), ScriptExhausted);
  EXPECT_EQ(checked, 1);
}

TEST(MainMenu, OtherKeysRedrawTheMenu) {
  Harness h;
  h.keys().type("09a \r");
  h.keys().extended(59);
  for (int i = 0; i < 6; ++i) {
    mainMenuPass(h.program);
    expectMenu1(h.screen());
  }
  EXPECT_EQ(h.fake.shell.runs, 0);
}

TEST(MainMenu, HercShowsTheMenuInLightGreyOnBlack) {
  Harness h;
  h.program.settings.displayType = "HERC";
  h.screen().switchMode(ScreenMode::Mono640x200);  // as after a graphics screen
  h.keys().onWait = [&] {
    EXPECT_EQ(h.screen().cell(3, 26).fg, 7);
    EXPECT_EQ(h.screen().cell(3, 26).bg, 0);
  };
  EXPECT_THROW(mainMenuPass(h.program), ScriptExhausted);
}

TEST(UtilitiesMenu, NineReturnsOtherKeysRedraw) {
  Harness h;
  h.keys().type("0x");
  h.keys().extended(72);
  h.keys().type("9");
  int draws = 0;
  h.keys().onWait = [&] {
    expectMenu2(h.screen());
    ++draws;
  };
  UtilitiesMenu(h.program);
  EXPECT_EQ(draws, 4);
}

TEST(UtilitiesMenu, SevenRunsTheShellAndComesBack) {
  Harness h;
  h.keys().type("79");
  UtilitiesMenu(h.program);
  EXPECT_EQ(h.fake.shell.runs, 1);
}

TEST(UtilitiesMenu, AShellThatCannotStartIsReported) {
  Harness h;
  h.fake.shell.fail_code = 5;
  h.keys().type("79");
  UtilitiesMenu(h.program);
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
}

TEST(ExitConfirmation, CGoesBackAnyOtherKeyEnds) {
  for (const char* key : {"C", "c"}) {
    Harness h;
    h.keys().type(key);
    EXPECT_NO_THROW(ExitConfirmation(h.program));
    EXPECT_ROW(h.screen(), 10,
               std::string(13, ' ') + "You are about to EXIT this program and return to DOS...");
    EXPECT_ROW(h.screen(), 12, std::string(24, ' ') + "Hit C to go back to the program");
    EXPECT_ROW(h.screen(), 14,
               std::string(17, ' ') + "Any other key will complete the exit to DOS.");
  }
  for (std::string key :
       {std::string("x"), std::string("\r"), std::string("\x1b"), std::string("\0;", 2)}) {
    Harness h;
    h.keys().keys.push_back(key);
    EXPECT_THROW(ExitConfirmation(h.program), ProgramExit);
    EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
    EXPECT_ROW(h.screen(), 10, "");
  }
}

TEST(MainMenu, EightThenCReturnsToTheMenu) {
  Harness h;
  h.keys().type("8c");
  mainMenuPass(h.program);
  h.keys().onWait = [&] { expectMenu1(h.screen()); };
  EXPECT_THROW(mainMenuPass(h.program), ScriptExhausted);
}

TEST(StartUp, SetsTheProgramWideValuesAndDefaults) {
  test::FakePlatform fake;
  Program program(fake.platform);
  fake.keyboard.type(" ");  // dismisses the opening screen
  startUp(program);
  EXPECT_EQ(program.versionTag, "VERSION 3.00");
  EXPECT_DOUBLE_EQ(program.pi, 3.141592653589793);
  EXPECT_EQ(program.freqAxisFactor, 0.0500000007450580597);
  EXPECT_EQ(program.settings.plotResolution, 2);
  EXPECT_EQ(program.settings.displayType, "CGA");
  EXPECT_EQ(program.settings.textColor, 14);
  EXPECT_EQ(program.settings.backgroundColor, 1);
  EXPECT_FALSE(program.autoVideo);
  const double r = program.random();
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 1);
}

// What ends a run: the exit confirmation, or what main must report after
// restoring the terminal, whatever step it came from.
TEST(RunProgram, EndsWithTheExitOrWithWhatStoppedIt) {
  struct Case {
    const char* name;
    std::function<void()> onThirdWait;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"exit", nullptr, std::nullopt},
      {"error outside a step", [] { throw ProgramError{err::kDeviceIoError}; },
       "stopped by error code 57"},
      {"machine failure", [] { throw std::runtime_error("the terminal went away"); },
       "the terminal went away"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakePlatform fake;
    Program program(fake.platform);
    fake.keyboard.type("x8x");  // the opening screen, menu #1, the exit confirmation
    fake.keyboard.onWait = [&] {
      if (fake.keyboard.waits == 3 && c.onThirdWait) c.onThirdWait();
    };
    EXPECT_EQ(runProgram(program), c.result);
    EXPECT_EQ(fake.keyboard.waits, 3);
  }
}

}  // namespace
}  // namespace sv
