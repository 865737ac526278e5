#include "core/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/menus.h"
#include "child_memory.h"
#include "core/settings_file.h"
#include "fake_platform.h"
#include "platform/files_posix.h"
#include "temp_dir.h"

namespace sv {
namespace {

using test::Harness;
using test::reportCount;

const char kFile[] = "SONAVENT.SCR";

// The program as it stands before the start-up reads the settings: nothing
// switched on the screen yet, empty settings but for the resolution.
void resetToStart(Harness& h) {
  h.fake.screen = ScreenModel();
  h.program.settings = Settings{};
  applyStartUpValues(h.program);
}

struct Fields {
  std::string displayType;
  int textColor, backgroundColor, graphColor, graphBackground, plotColor, plotResolution;
  std::string driverPath;
};

Fields fieldsOf(const Settings& s) {
  return {s.displayType,     s.textColor, s.backgroundColor, s.graphColor,
          s.graphBackground, s.plotColor, s.plotResolution,  s.driverPath};
}

void expectFields(const Settings& s, const Fields& f) {
  EXPECT_EQ(s.displayType, f.displayType);
  EXPECT_EQ(s.textColor, f.textColor);
  EXPECT_EQ(s.backgroundColor, f.backgroundColor);
  EXPECT_EQ(s.graphColor, f.graphColor);
  EXPECT_EQ(s.graphBackground, f.graphBackground);
  EXPECT_EQ(s.plotColor, f.plotColor);
  EXPECT_EQ(s.plotResolution, f.plotResolution);
  EXPECT_EQ(s.driverPath, f.driverPath);
}

const Fields kStartValues = {"", 0, 0, 0, 0, 0, 2, ""};

// ---- loadSettings ----

struct LoadCase {
  const char* what;
  std::string text;
  Fields expected;
};

TEST(LoadSettings, ReadsTheFieldsOfTheFile) {
  const std::vector<LoadCase> cases = {
      {"a file as written",
       "\"EGA\"\r\n10\r\n2\r\n11\r\n3\r\n12\r\n5\r\n\"C:\\SPK\\\"\r\n",
       {"EGA", 10, 2, 11, 3, 12, 5, "C:\\SPK\\"}},
      {"an empty path",
       "\"CGA\"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n",
       {"CGA", 14, 1, 14, 1, 15, 2, ""}},
      {"commas on one line",
       "\"VGA\",7,1,14,1,15,4,\"D:\\X\\\"\r\n",
       {"VGA", 7, 1, 14, 1, 15, 4, "D:\\X\\"}},
      {"commas inside quotes",
       "\"A,B\"\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\"P,Q\"\r\n",
       {"A,B", 1, 2, 3, 4, 5, 6, "P,Q"}},
      {"unquoted texts end at a comma",
       "MDA,1,2,3,4,5,6,C:\\A,B\r\n",
       {"MDA", 1, 2, 3, 4, 5, 6, "C:\\A"}},
      {"leading blanks skipped, trailing kept",
       "  HERC \r\n  7\r\n\t0\r\n1\r\n2\r\n3\r\n4\r\n  \"x\"",
       {"HERC ", 7, 0, 1, 2, 3, 4, "x"}},
      {"text after a closing quote dropped",
       "\"CGA\"junk,14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"",
       {"CGA", 14, 1, 14, 1, 15, 2, ""}},
      {"line feeds alone",
       "\"CGA\"\n9\n1\n14\n1\n15\n3\n\"P\"\n",
       {"CGA", 9, 1, 14, 1, 15, 3, "P"}},
      {"no line end at the end",
       "\"CGA\"\r\n9\r\n1\r\n14\r\n1\r\n15\r\n3\r\n\"P\"",
       {"CGA", 9, 1, 14, 1, 15, 3, "P"}},
      {"a DOS end-of-file mark",
       "\"CGA\"\r\n9\r\n1\r\n14\r\n1\r\n15\r\n3\r\n\"P\"\r\n\x1A",
       {"CGA", 9, 1, 14, 1, 15, 3, "P"}},
      {"numbers: leading number, none is 0",
       "\"CGA\"\r\n7abc\r\nabc\r\n\r\n1E1\r\n-3\r\n+4\r\n\"\"",
       {"CGA", 7, 0, 0, 10, -3, 4, ""}},
      {"numbers rounded, halves to even",
       "\"CGA\"\r\n2.5\r\n3.5\r\n14.49\r\n-0.5\r\n0.51\r\n1.5\r\n\"\"",
       {"CGA", 2, 4, 14, 0, 1, 2, ""}},
      {"16-bit limits",
       "\"CGA\"\r\n32767\r\n-32768\r\n-32768.5\r\n32767.4\r\n0\r\n1\r\n\"\"",
       {"CGA", 32767, -32768, -32768, 32767, 0, 1, ""}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    resetToStart(h);
    h.fake.files.files[kFile] = c.text;
    loadSettings(h.program);
    expectFields(h.program.settings, c.expected);
  }
}

TEST(LoadSettings, StopsAtANumberThatDoesNotFitSixteenBits) {
  const std::vector<LoadCase> cases = {
      {"40000",
       "\"EGA\"\r\n10\r\n40000\r\n11\r\n3\r\n12\r\n5\r\n\"C:\\\"\r\n",
       {"EGA", 10, 0, 0, 0, 0, 2, ""}},
      {"32767.5 rounds to 32768",
       "\"EGA\"\r\n32767.5\r\n1\r\n11\r\n3\r\n12\r\n5\r\n\"C:\\\"\r\n",
       {"EGA", 0, 0, 0, 0, 0, 2, ""}},
      {"-32769",
       "\"EGA\"\r\n1\r\n2\r\n3\r\n4\r\n5\r\n-32769\r\n\"C:\\\"\r\n",
       {"EGA", 1, 2, 3, 4, 5, 2, ""}},
      {"1E400",
       "\"EGA\"\r\n1\r\n2\r\n3\r\n1E400\r\n5\r\n6\r\n\"C:\\\"\r\n",
       {"EGA", 1, 2, 3, 0, 0, 2, ""}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    resetToStart(h);
    h.fake.files.files[kFile] = c.text;
    loadSettings(h.program);
    expectFields(h.program.settings, c.expected);
    EXPECT_EQ(reportCount(h.fake.sound), 0);
    EXPECT_TRUE(h.fake.clock.pauses.empty());
  }
}

TEST(LoadSettings, AShortFileKeepsTheStartValuesOfTheFieldsItLacks) {
  const std::vector<LoadCase> cases = {
      {"three lines", "\"VGA\"\r\n9\r\n2\r\n", {"VGA", 9, 2, 0, 0, 0, 2, ""}},
      {"seven lines", "\"VGA\"\r\n9\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {"VGA", 9, 2, 3, 4, 5, 6, ""}},
      {"blanks only after two", "\"VGA\"\r\n9\r\n   ", {"VGA", 9, 0, 0, 0, 0, 2, ""}},
      {"an empty file", "", kStartValues},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    resetToStart(h);
    h.fake.files.files[kFile] = c.text;
    loadSettings(h.program);
    expectFields(h.program.settings, c.expected);
  }
}

TEST(LoadSettings, AMissingFileChangesNothingAndReportsNothing) {
  Harness h;
  resetToStart(h);
  h.fake.files.files["OTHER.SCR"] = "\"VGA\"\r\n9\r\n2\r\n";
  loadSettings(h.program);
  expectFields(h.program.settings, kStartValues);
  EXPECT_TRUE(h.fake.sound.notes.empty());
  EXPECT_TRUE(h.fake.clock.pauses.empty());
  EXPECT_FALSE(h.screen().modeEverSet());
  EXPECT_EQ(h.program.errorCode, 0);
  EXPECT_EQ(h.program.errorMode, ErrorMode::Report);
}

TEST(LoadSettings, RunningOutOfMemoryIsSilentToo) {
  Harness h;
  resetToStart(h);
  h.fake.files.files[kFile] = "\"VGA\"\r\n9\r\n2\r\n";
  h.fake.files.onRead = [](const std::string&) { throw std::bad_alloc(); };
  loadSettings(h.program);
  expectFields(h.program.settings, kStartValues);
  EXPECT_TRUE(h.fake.sound.notes.empty());
  EXPECT_TRUE(h.fake.clock.pauses.empty());
  EXPECT_EQ(h.program.errorCode, 0);
  EXPECT_EQ(h.program.errorMode, ErrorMode::Report);
}

// 3 GB, sparse: the start is read, in a few megabytes at most, and nothing is reported.
TEST(LoadSettings, AHugeFileIsReadInBoundedMemory) {
  test::TempDir dir;
  dir.write(kFile, "\"EGA\"\r\n10\r\n2\r\n11\r\n3\r\n12\r\n5\r\n\"P\"\r\n");
  std::filesystem::resize_file(dir.file(kFile), 3ull << 30);
  dir.write("ZEROS.SCR", "");
  std::filesystem::resize_file(dir.file("ZEROS.SCR"), 3ull << 30);
  Harness h;
  resetToStart(h);
  PosixFiles files;
  Platform platform{h.fake.screen,  h.fake.display, h.fake.keyboard, h.fake.clock, h.fake.sound,
                    h.fake.printer, files,          h.fake.shell,    h.fake.probe};
  Program program{platform};
  program.settings = h.program.settings;
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.file(""));
  const test::ChildRun run = test::runInChild([&] {
    loadSettings(program);
    const Fields f = fieldsOf(program.settings);
    const bool read = f.displayType == "EGA" && f.plotResolution == 5 && f.driverPath == "P";
    // A file of zero bytes only is one text field that runs to the end.
    std::filesystem::rename(kFile, "EGA.SCR");
    std::filesystem::rename("ZEROS.SCR", kFile);
    program.settings = Settings{};
    loadSettings(program);
    const bool zeros =
        program.settings.displayType == std::string(kSettingsFileUsableBytes, '\0') &&
        program.settings.textColor == 0;
    return read && zeros && h.fake.sound.notes.empty() && h.fake.clock.pauses.empty();
  });
  std::filesystem::current_path(saved);
  EXPECT_TRUE(run.ok);
  EXPECT_LT(run.grown_kb, 16 * 1024);
}

TEST(LoadSettings, ReportsAgainAfterASilentFailure) {
  Harness h;
  resetToStart(h);
  h.fake.files.files[kFile] = "\"VGA\"\r\n99999\r\n";
  loadSettings(h.program);
  EXPECT_EQ(h.program.errorMode, ErrorMode::Report);
  EXPECT_EQ(h.program.errorCode, 0);
  EXPECT_EQ(reportCount(h.fake.sound), 0);
  step(h.program, [] { throw ProgramError{err::kDivisionByZero}; });
  EXPECT_EQ(reportCount(h.fake.sound), 1);
}

// ---- checkSettings ----

void expectNotice(const ScreenModel& s) {
  for (int r = 1; r <= 4; ++r) EXPECT_ROW(s, r, "");
  EXPECT_ROW(s, 5, "     Hey dude!  I can't find the setup file, but no problemo, OK?");
  EXPECT_ROW(s, 6, "     Please select the setup option in menu #2 when you get a");
  EXPECT_ROW(s, 7, "     chance.  If you'll give me a couple seconds, I'll set the");
  EXPECT_ROW(s, 8, "     video mode to CGA, and the colors to somthing useable...");
  EXPECT_ROW(s, 9, "     If you need Hercules, see the doc file that goes with the");
  EXPECT_ROW(s, 10, "     program!");
  for (int r = 11; r <= 25; ++r) EXPECT_ROW(s, r, "");
}

TEST(CheckSettings, NoFileShowsTheNoticeInGreyForFifteenSecondsThenTheDefaults) {
  Harness h;
  resetToStart(h);
  h.program.settings.driverPath = "C:\\SPK\\";
  h.keys().type("x");  // typed during the notice: waits for the next key wait
  int checked = 0;
  h.fake.clock.onPause = [&] {
    expectNotice(h.screen());
    EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
    for (int r : {1, 5, 25}) {
      EXPECT_EQ(h.screen().cell(r, 6).fg, 7);
      EXPECT_EQ(h.screen().cell(r, 6).bg, 0);
    }
    ++checked;
  };
  loadSettings(h.program);
  checkSettings(h.program);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{273});
  expectFields(h.program.settings, {"CGA", 14, 1, 14, 1, 15, 2, "C:\\SPK\\"});
  EXPECT_FALSE(h.program.autoVideo);
  EXPECT_EQ(h.keys().keys.size(), 1u);
  EXPECT_EQ(h.keys().waits, 0);
  EXPECT_EQ(reportCount(h.fake.sound), 0);
}

TEST(CheckSettings, UnusableColoursInAFileAreTreatedAsMissing) {
  const std::vector<LoadCase> cases = {
      {"text colour equals background",
       "\"EGA\"\r\n7\r\n7\r\n11\r\n3\r\n12\r\n5\r\n\"C:\\\"\r\n",
       {"CGA", 14, 1, 14, 1, 15, 5, "C:\\"}},
      {"graph colour equals its background",
       "\"VGA\"\r\n7\r\n1\r\n4\r\n4\r\n12\r\n5\r\n\"C:\\\"\r\n",
       {"CGA", 14, 1, 14, 1, 15, 5, "C:\\"}},
      {"only three lines", "\"VGA\"\r\n9\r\n2\r\n", {"CGA", 14, 1, 14, 1, 15, 2, ""}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    resetToStart(h);
    h.fake.files.files[kFile] = c.text;
    loadSettings(h.program);
    checkSettings(h.program);
    expectNotice(h.screen());
    expectFields(h.program.settings, c.expected);
    EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{273});
    EXPECT_EQ(h.fake.files.files[kFile], c.text);  // left as it was
  }
}

TEST(CheckSettings, UsableSettingsShowNothing) {
  Harness h;
  resetToStart(h);
  h.fake.files.files[kFile] = "\"HERC\"\r\n7\r\n0\r\n15\r\n0\r\n15\r\n4\r\n\"\"\r\n";
  loadSettings(h.program);
  checkSettings(h.program);
  expectFields(h.program.settings, {"HERC", 7, 0, 15, 0, 15, 4, ""});
  EXPECT_FALSE(h.screen().modeEverSet());
  EXPECT_TRUE(h.fake.clock.pauses.empty());
}

// ---- saveSettings ----

TEST(SaveSettings, WritesEightLinesEndedByCarriageReturnAndLineFeed) {
  Harness h;
  saveSettings(h.program);
  EXPECT_EQ(h.fake.files.files[kFile], "\"CGA\"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n");
  h.program.settings = {"EGA", 10, 2, 11, 3, 12, 20, "C:\\SPK\\"};
  saveSettings(h.program);
  EXPECT_EQ(h.fake.files.files[kFile],
            "\"EGA\"\r\n10\r\n2\r\n11\r\n3\r\n12\r\n20\r\n\"C:\\SPK\\\"\r\n");
  EXPECT_EQ(reportCount(h.fake.sound), 0);
  EXPECT_ROW(h.screen(), 1, "");  // no message confirms the save
}

TEST(SaveSettings, WritesAutoAndKeepsTheDetectedTypeInMemory) {
  Harness h;
  h.program.autoVideo = true;
  h.program.settings.displayType = "VGA";
  saveSettings(h.program);
  EXPECT_EQ(h.fake.files.files[kFile], "\"AUTO\"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n");
  // The fake adapter answers as a colour card.
  EXPECT_EQ(h.program.settings.displayType, "CGA");
  EXPECT_TRUE(h.program.autoVideo);
}

TEST(SaveSettings, WhatIsSavedIsReadBack) {
  Harness h;
  h.program.settings = {"VGA", 15, 7, 1, 0, 9, 17, "D:\\SPEAKERS\\DRI\\"};
  saveSettings(h.program);
  const Settings saved = h.program.settings;
  resetToStart(h);
  loadSettings(h.program);
  expectFields(h.program.settings, fieldsOf(saved));
}

TEST(SaveSettings, AFileThatCannotBeCreatedGivesNineReports) {
  Harness h;
  h.fake.files.files[kFile] = "old";
  h.fake.files.open_fail_code = err::kPermissionDenied;
  saveSettings(h.program);
  EXPECT_EQ(reportCount(h.fake.sound), 9);
  EXPECT_ROW(h.screen(), 1, "AN ERROR HAS OCCURRED- THE ERROR CODE= 70");
  for (int r = 2; r <= 9; ++r)
    EXPECT_ROW(h.screen(), r, "AN ERROR HAS OCCURRED- THE ERROR CODE= 52");
  EXPECT_ROW(h.screen(), 10, "");
  EXPECT_EQ(h.fake.files.files[kFile], "old");
}

TEST(SaveSettings, AFullDiskIsReportedAndLeavesTheOldFile) {
  Harness h;
  h.fake.files.files[kFile] = "old";
  h.fake.files.write_fail_code = err::kDiskFull;
  h.fake.files.write_fail_after = 8;  // the first line fits, no other does
  saveSettings(h.program);
  EXPECT_EQ(reportCount(h.fake.sound), 7);
  for (int r = 1; r <= 13; r += 2) {
    EXPECT_ROW(h.screen(), r, "AN ERROR HAS OCCURRED- THE ERROR CODE= 61");
    EXPECT_ROW(h.screen(), r + 1, "DISK IS FULL!");
  }
  EXPECT_EQ(h.fake.files.files[kFile], "old");
}

// ---- The start-up with the settings ----

TEST(StartUpSettings, NoFileShowsTheNoticeThenTheTwoColourOpeningScreen) {
  Harness h;
  resetToStart(h);
  int waits = 0;
  h.keys().onWait = [&] {
    EXPECT_EQ(h.screen().mode(), ScreenMode::Mono640x200);
    EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{273});
    ++waits;
  };
  h.keys().type(" ");
  startUp(h.program);
  EXPECT_EQ(waits, 1);
  expectFields(h.program.settings, {"CGA", 14, 1, 14, 1, 15, 2, ""});
  EXPECT_FALSE(h.program.autoVideo);
}

TEST(StartUpSettings, AutoIsDetectedBeforeTheOpeningScreen) {
  Harness h;
  resetToStart(h);
  h.fake.files.files[kFile] = "\"AUTO\"\r\n15\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n";
  h.keys().onWait = [&] { EXPECT_EQ(h.screen().mode(), ScreenMode::Mono640x200); };
  h.keys().type(" ");
  startUp(h.program);
  EXPECT_EQ(h.program.settings.displayType, "CGA");
  EXPECT_TRUE(h.program.autoVideo);
  EXPECT_TRUE(h.fake.clock.pauses.empty());
  EXPECT_EQ(h.keys().waits, 1);
}

TEST(StartUpSettings, AnUnidentifiedAdapterGivesTheCautionAndTheCgaOpeningScreen) {
  Harness h;
  resetToStart(h);
  h.fake.probe.equipment_ax = 0x10;
  h.fake.files.files[kFile] = "\"AUTO\"\r\n15\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n";
  h.fake.clock.onPause = [&] {
    EXPECT_ROW(h.screen(), 1, "CAUTION: Video type not identified, please set set manually...");
    EXPECT_ROW(h.screen(), 2, "         See program documentation!");
  };
  h.keys().onWait = [&] { EXPECT_EQ(h.screen().mode(), ScreenMode::Mono640x200); };
  h.keys().type(" ");
  startUp(h.program);
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{55});
  EXPECT_EQ(h.program.settings.displayType, "CGA");
  EXPECT_TRUE(h.program.autoVideo);
  EXPECT_EQ(h.keys().waits, 1);
}

TEST(StartUpSettings, HercShowsItsOpeningScreenAndAGreyMenu) {
  Harness h;
  resetToStart(h);
  h.fake.files.files[kFile] = "\"HERC\"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n";
  h.keys().type(" ");
  h.keys().onWait = [&] { EXPECT_EQ(h.screen().mode(), ScreenMode::Mono720x348); };
  startUp(h.program);
  EXPECT_EQ(h.keys().waits, 1);
  h.keys().onWait = [&] {
    EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
    EXPECT_EQ(h.screen().cell(3, 26).fg, 7);
    EXPECT_EQ(h.screen().cell(3, 26).bg, 0);
  };
  EXPECT_THROW(mainMenuPass(h.program), test::ScriptExhausted);
}

TEST(StartUpSettings, AnUnknownTypeShowsNoOpeningScreen) {
  Harness h;
  resetToStart(h);
  h.fake.files.files[kFile] = "\"MDA\"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n";
  startUp(h.program);
  EXPECT_EQ(h.keys().waits, 0);
  EXPECT_FALSE(isGraphics(h.screen().mode()));
  EXPECT_EQ(h.program.settings.displayType, "MDA");
}

}  // namespace
}  // namespace sv
