#include "app/display_setup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/menus.h"
#include "core/settings.h"
#include "fake_platform.h"

namespace sv {
namespace {

using test::at;
using test::Harness;

const char kFile[] = "SONAVENT.SCR";

// A prompt row with the entry field as the screen shows it at a key wait.
std::string prompt60(const std::string& left, const std::string& entry) {
  return at(left, 60, entry);
}

// Copies of the screen at key waits, keyed by the number of keys still in the
// script (the first wait with that many left).
struct ScreenShots {
  explicit ScreenShots(Harness& h) {
    h.keys().onWait = [this, &h] { shots.try_emplace(h.keys().keys.size(), h.screen()); };
  }
  const ScreenModel& withKeysLeft(size_t n) const { return shots.at(n); }
  std::map<size_t, ScreenModel> shots;
};

// Enter at every question, then a key for the preview, one for the graph, and the answer.
void acceptEverything(Harness& h, int questions, const std::string& answer) {
  for (int i = 0; i < questions; ++i) h.keys().enter();
  h.keys().type("xx" + answer);
}

void expectHead(const ScreenModel& s, const std::string& defaultType) {
  EXPECT_ROW(s, 3, at(20, "DISPLAY TYPE, COLOR, AND PATH SELECTION"));
  EXPECT_ROW(
      s, 6, prompt60(" Select HERC, CGA, EGA, VGA, or AUTO (default is " + defaultType + ")", "?"));
}

void expectColoursAndPath(const ScreenModel& s, int first, const std::string& path) {
  EXPECT_ROW(s, first, prompt60(" Select text color 0-15 (default is 14)", "?_"));
  EXPECT_ROW(s, first + 1, prompt60(" Select background color 0-7 (default is 1)", "?_"));
  EXPECT_ROW(s, first + 2, " Enter the drive and path for driver file storage in exactly");
  EXPECT_ROW(s, first + 3, " this form=>    C:\\NAME1\\NAME2\\...\\NAMEX\\");
  EXPECT_ROW(s, first + 4, path.empty() ? " The default is" : " The default is " + path);
  EXPECT_ROW(s, first + 5, at(15, "?"));
  EXPECT_ROW(s, first + 6, "");
}

TEST(DisplaySetup, CgaAsksGraphColoursButNoPlotColour) {
  Harness h;
  ScreenShots shots(h);
  acceptEverything(h, 7, "n");
  DisplaySetup(h.program);
  const ScreenModel& s = shots.withKeysLeft(4);  // at the last question
  expectHead(s, "CGA");
  EXPECT_ROW(s, 7, "");
  expectColoursAndPath(s, 8, "");
  EXPECT_ROW(s, 15, prompt60(" Enter graph color 1-15 (default is 14)", "?_"));
  EXPECT_ROW(s, 16, prompt60(" Enter graph background 0-15 (default is 1)", "?_"));
  EXPECT_ROW(s, 17, prompt60(" Enter plot resolution: 1-20 hz (default is 2)", "?_"));
  for (int r = 18; r <= 25; ++r) EXPECT_ROW(s, r, "");
  // Drawn in the colours in force: the main menu's for CGA.
  EXPECT_EQ(s.cell(3, 20).fg, 14);
  EXPECT_EQ(s.cell(3, 20).bg, 1);
  EXPECT_TRUE(h.keys().keys.empty());
}

TEST(DisplaySetup, EgaAndVgaAlsoAskThePlotColour) {
  for (const char* type : {"EGA", "VGA"}) {
    SCOPED_TRACE(type);
    Harness h;
    h.program.settings.displayType = type;
    ScreenShots shots(h);
    acceptEverything(h, 8, "n");
    DisplaySetup(h.program);
    const ScreenModel& s = shots.withKeysLeft(4);
    expectHead(s, type);
    expectColoursAndPath(s, 8, "");
    EXPECT_ROW(s, 15, prompt60(" Enter graph color 1-15 (default is 14)", "?_"));
    EXPECT_ROW(s, 16, prompt60(" Enter graph background 0-15 (default is 1)", "?_"));
    EXPECT_ROW(s, 17, prompt60(" Enter plot color 0-15 (default is 15)", "?_"));
    EXPECT_ROW(s, 18, prompt60(" Enter plot resolution: 1-20 hz (default is 2)", "?_"));
    EXPECT_ROW(s, 19, "");
    EXPECT_EQ(h.program.settings.displayType, type);
  }
}

TEST(DisplaySetup, HercAsksOnlyTheResolutionAfterThePathAndStaysGrey) {
  Harness h;
  h.program.settings.displayType = "HERC";
  h.screen().setTextColours(7, 0);  // the main menu sets no colours for HERC
  ScreenShots shots(h);
  acceptEverything(h, 5, "n");
  DisplaySetup(h.program);
  const ScreenModel& s = shots.withKeysLeft(4);
  expectHead(s, "HERC");
  expectColoursAndPath(s, 8, "");
  EXPECT_ROW(s, 15, prompt60(" Enter plot resolution: 1-20 hz (default is 2)", "?_"));
  EXPECT_ROW(s, 16, "");
  const ScreenModel& preview = shots.withKeysLeft(3);
  EXPECT_EQ(preview.cell(5, 18).fg, 7);
  EXPECT_EQ(preview.cell(5, 18).bg, 0);
}

TEST(DisplaySetup, TheEntriesBecomeTheSettingsAndThePreviewUsesThem) {
  Harness h;
  h.program.settings.driverPath = "C:\\OLD\\";
  ScreenShots shots(h);
  h.keys().typeLine("EGA");
  h.keys().typeLine("10");
  h.keys().typeLine("2");
  h.keys().typeLine("D:\\SPK\\");
  h.keys().typeLine("12");
  h.keys().typeLine("3");
  h.keys().typeLine("9");
  h.keys().typeLine("5");
  h.keys().type("xxn");
  DisplaySetup(h.program);
  const Settings& st = h.program.settings;
  EXPECT_EQ(st.displayType, "EGA");
  EXPECT_EQ(st.textColor, 10);
  EXPECT_EQ(st.backgroundColor, 2);
  EXPECT_EQ(st.driverPath, "D:\\SPK\\");
  EXPECT_EQ(st.graphColor, 12);
  EXPECT_EQ(st.graphBackground, 3);
  EXPECT_EQ(st.plotColor, 9);
  EXPECT_EQ(st.plotResolution, 5);
  EXPECT_FALSE(h.program.autoVideo);

  const ScreenModel& setup = shots.withKeysLeft(4);
  EXPECT_ROW(setup, 6, prompt60(" Select HERC, CGA, EGA, VGA, or AUTO (default is CGA)", "? EGA"));
  EXPECT_ROW(setup, 8, prompt60(" Select text color 0-15 (default is 14)", "?10"));
  EXPECT_ROW(setup, 12, " The default is C:\\OLD\\");
  EXPECT_ROW(setup, 13, at(15, "? D:\\SPK\\"));

  const ScreenModel& preview = shots.withKeysLeft(3);
  EXPECT_ROW(preview, 5, at(18, "This is what the text display will look like"));
  EXPECT_ROW(preview, 7, at(18, "The path is=> D:\\SPK\\"));
  EXPECT_ROW(preview, 9, at(18, "Hit a key to see the graph, then a key to return"));
  for (int r : {1, 2, 3, 4, 6, 8, 10, 25}) EXPECT_ROW(preview, r, "");
  EXPECT_EQ(preview.cell(5, 18).fg, 10);
  EXPECT_EQ(preview.cell(25, 80).bg, 2);

  const ScreenModel& question = shots.withKeysLeft(1);
  EXPECT_ROW(question, 5, at(10, "Hit y to save setup, any other for menu #2"));
  for (int r : {1, 4, 6, 7, 9, 25}) EXPECT_ROW(question, r, "");
  EXPECT_EQ(question.cell(5, 10).fg, 10);
  EXPECT_EQ(question.cell(1, 1).bg, 2);

  // "n": nothing written, the new values stay.
  EXPECT_TRUE(h.fake.files.files.empty());
}

TEST(DisplaySetup, YesSavesTheNewSettings) {
  Harness h;
  h.keys().typeLine("VGA");
  h.keys().typeLine("15");
  h.keys().typeLine("7");
  h.keys().typeLine("C:\\DRI\\");
  h.keys().typeLine("1");
  h.keys().typeLine("0");
  h.keys().typeLine("4");
  h.keys().typeLine("20");
  h.keys().type("xxy");
  DisplaySetup(h.program);
  EXPECT_EQ(h.fake.files.files[kFile],
            "\"VGA\"\r\n15\r\n7\r\n1\r\n0\r\n4\r\n20\r\n\"C:\\DRI\\\"\r\n");
}

TEST(DisplaySetup, AnEmptyPathEntryKeepsTheOldPath) {
  Harness h;
  h.program.settings.driverPath = "C:\\OLD\\";
  h.keys().enter();
  h.keys().enter();
  h.keys().enter();
  h.keys().typeLine("   ");  // blanks only: empty as well
  acceptEverything(h, 3, "n");
  DisplaySetup(h.program);
  EXPECT_EQ(h.program.settings.driverPath, "C:\\OLD\\");
}

TEST(DisplaySetup, AWrongDisplayTypeBeepsAndIsOfferedAgain) {
  Harness h;
  ScreenShots shots(h);
  h.keys().typeLine("cga");
  h.keys().enter();  // the offered "cga" is refused as well
  h.keys().typeLine("CGA");
  acceptEverything(h, 6, "n");
  DisplaySetup(h.program);
  EXPECT_EQ(h.fake.sound.beeps, 2);
  EXPECT_EQ(h.program.settings.displayType, "CGA");
  // The restarted screen, cleared, offers the refused entry.
  const ScreenModel& again = shots.withKeysLeft(6 + 3 + 4 + 1);  // before the lone Enter
  expectHead(again, "cga");
  for (int r = 7; r <= 25; ++r) EXPECT_ROW(again, r, "");
  const ScreenModel& third = shots.withKeysLeft(6 + 3 + 4);
  expectHead(third, "cga");
}

TEST(DisplaySetup, AutoDetectsAndIsSavedAsAuto) {
  Harness h;
  ScreenShots shots(h);
  h.keys().typeLine("AUTO");
  acceptEverything(h, 6, "y");
  DisplaySetup(h.program);
  EXPECT_TRUE(h.program.autoVideo);
  // The fake adapter answers as a colour card.
  EXPECT_EQ(h.program.settings.displayType, "CGA");
  const ScreenModel& s = shots.withKeysLeft(4);
  EXPECT_ROW(s, 15, prompt60(" Enter graph color 1-15 (default is 14)", "?_"));
  EXPECT_ROW(s, 17, prompt60(" Enter plot resolution: 1-20 hz (default is 2)", "?_"));
  EXPECT_EQ(h.fake.files.files[kFile].substr(0, 8), "\"AUTO\"\r\n");
}

TEST(DisplaySetup, TheCautionLinesOfAnUnidentifiedAdapterMoveTheRowsDown) {
  Harness h;
  h.fake.probe.equipment_ax = 0x10;  // 40 x 25 colour: not identified
  ScreenShots shots(h);
  h.keys().typeLine("AUTO");
  acceptEverything(h, 6, "n");
  DisplaySetup(h.program);
  const ScreenModel& s = shots.withKeysLeft(4);
  EXPECT_ROW(s, 6, prompt60(" Select HERC, CGA, EGA, VGA, or AUTO (default is CGA)", "? AUTO"));
  EXPECT_ROW(s, 7, "CAUTION: Video type not identified, please set set manually...");
  EXPECT_ROW(s, 8, "         See program documentation!");
  EXPECT_ROW(s, 9, "");
  expectColoursAndPath(s, 10, "");
  EXPECT_ROW(s, 17, prompt60(" Enter graph color 1-15 (default is 14)", "?_"));
  EXPECT_ROW(s, 18, prompt60(" Enter graph background 0-15 (default is 1)", "?_"));
  EXPECT_ROW(s, 19, prompt60(" Enter plot resolution: 1-20 hz (default is 2)", "?_"));
  EXPECT_ROW(s, 20, "");
  EXPECT_EQ(h.fake.sound.beeps, 1);
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{55});
  EXPECT_EQ(h.program.settings.displayType, "CGA");
  EXPECT_TRUE(h.program.autoVideo);
}

TEST(DisplaySetup, AutoIsTheDefaultWhileItIsChosen) {
  Harness h;
  h.program.autoVideo = true;
  ScreenShots shots(h);
  acceptEverything(h, 7, "n");
  DisplaySetup(h.program);
  expectHead(shots.withKeysLeft(10), "AUTO");
  EXPECT_TRUE(h.program.autoVideo);
  EXPECT_EQ(h.program.settings.displayType, "CGA");
}

TEST(DisplaySetup, ChoosingAnotherTypeEndsAuto) {
  Harness h;
  h.program.autoVideo = true;
  h.keys().typeLine("EGA");
  acceptEverything(h, 7, "n");
  DisplaySetup(h.program);
  EXPECT_FALSE(h.program.autoVideo);
  EXPECT_EQ(h.program.settings.displayType, "EGA");
}

TEST(DisplaySetup, MenuTwoIsThenDrawnInTheNewColours) {
  Harness h;
  h.keys().type("5");
  h.keys().enter();
  h.keys().typeLine("11");
  h.keys().typeLine("4");
  acceptEverything(h, 4, "n");
  int menus = 0;
  h.keys().onWait = [&] {
    if (!h.keys().keys.empty()) return;
    EXPECT_ROW(h.screen(), 4, at(35, "MENU #2"));
    EXPECT_EQ(h.screen().cell(4, 35).fg, 11);
    EXPECT_EQ(h.screen().cell(25, 1).bg, 4);
    ++menus;
  };
  EXPECT_THROW(UtilitiesMenu(h.program), test::ScriptExhausted);
  EXPECT_EQ(menus, 1);
}

}  // namespace
}  // namespace sv
