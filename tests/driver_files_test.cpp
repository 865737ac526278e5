#include "driver/driver_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_memory.h"
#include "core/records.h"
#include "driver/driver_file_format.h"
#include "driver/screens.h"
#include "fake_platform.h"
#include "platform/files_posix.h"
#include "temp_dir.h"

namespace sv {
namespace {

using test::Harness;
using test::reportCount;

const std::string kWoofer12File = "WOOFER 12\r\n 25.5 \r\n .5 \r\n 4 \r\n";

DriverRecord record(const std::string& name, double fs, double qts, double vas) {
  DriverRecord d;
  d.name = name;
  d.fs = fs;
  d.qts = qts;
  d.vas = vas;
  return d;
}

std::string codeLine(int code) {
  return "AN ERROR HAS OCCURRED- THE ERROR CODE= " + std::to_string(code);
}

// ---- The file format ----

TEST(DriverFileWriter, Woofer12IsThirtyBytes) {
  const std::string bytes = writeDriverFile(record("WOOFER 12", 25.5, 0.5, 4));
  EXPECT_EQ(bytes, kWoofer12File);
  EXPECT_EQ(bytes.size(), 30u);
}

TEST(DriverFileWriter, NumbersInThePlainFormatWithSixteenDigits) {
  struct Case {
    double value;
    const char* line;
  };
  const Case cases[] = {
      {25.5, " 25.5 "},
      {static_cast<double>(0.38f), " .3799999952316284 "},
      {4, " 4 "},
      {-2.25, "-2.25 "},
      {0, " 0 "},
      {0.0012, " .0012 "},
      {1.5e17, " 1.5E+17 "},
      {1e-20, " 1E-20 "},
      {static_cast<double>(32.7f), " 32.70000076293945 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driverFileLines(record("X", c.value, 0, 0))[1], c.line) << c.value;
  }
}

TEST(DriverFileWriter, AnEmptyRecordIsAnEmptyLineAndThreeZeros) {
  EXPECT_EQ(writeDriverFile(DriverRecord{}), "\r\n 0 \r\n 0 \r\n 0 \r\n");
}

TEST(DriverFileWriter, OnlyTheFourFieldsAreWritten) {
  DriverRecord d = record("W", 1, 2, 3);
  d.voiceCoilResistance = 6.5;
  d.qes = 0.4;
  EXPECT_EQ(writeDriverFile(d), "W\r\n 1 \r\n 2 \r\n 3 \r\n");
}

TEST(DriverFileRoundTrip, WrittenFilesReadBackTheSameValues) {
  const DriverRecord records[] = {
      record("WOOFER 12", 25.5, 0.5, 4),
      record("TRAILING  ", static_cast<double>(0.38f), static_cast<double>(32.7f), 1.5e17),
      record("", 0, 0, 0),
      record("NEG", -2.25, 1e-20, 0.0012),
  };
  for (const DriverRecord& d : records) {
    const DriverFileFields f = readDriverFile(writeDriverFile(d));
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.error, 0);
    EXPECT_EQ(f.name, d.name);
    EXPECT_EQ(f.fs, d.fs);
    EXPECT_EQ(f.qts, d.qts);
    EXPECT_EQ(f.vas, d.vas);
  }
}

TEST(DriverFileRoundTrip, SingleQtsIsWrittenTheSameAfterLoadingAndSavingAgain) {
  const std::string first = writeDriverFile(record("W", 25, static_cast<double>(0.38f), 4));
  const DriverFileFields f = readDriverFile(first);
  EXPECT_EQ(writeDriverFile(record(f.name, f.fs, f.qts, f.vas)), first);
  EXPECT_EQ(f.qts, 0.3799999952316284);
}

struct ReadCase {
  const char* what;
  std::string bytes;
  int count;
  int error;
  std::string name;
  double fs, qts, vas;
};

TEST(DriverFileReader, Table) {
  const ReadCase cases[] = {
      {"the written form", kWoofer12File, 4, 0, "WOOFER 12", 25.5, 0.5, 4},
      {"last line without its line end", "WOOFER 12\r\n 25.5 \r\n .5 \r\n 4", 4, 0, "WOOFER 12",
       25.5, 0.5, 4},
      {"leading blanks of the name dropped, trailing kept", "   WOOFER  \r\n25.5\r\n.5\r\n4\r\n", 4,
       0, "WOOFER  ", 25.5, 0.5, 4},
      {"a comma in the name line shifts the fields", "ACME,WOOFER\r\n 25.5 \r\n .5 \r\n 4 \r\n", 4,
       0, "ACME", 0, 25.5, 0.5},
      {"an empty line reads as 0 and shifts the rest", "W\r\n\r\n 25.5 \r\n .5 \r\n 4 \r\n", 4, 0,
       "W", 0, 25.5, 0.5},
      {"all numbers on one line", "W\r\n25.5,.5,4\r\n", 4, 0, "W", 25.5, 0.5, 4},
      {"numbers after blanks and commas", "W\r\n 25.5 , .5 ,\t4 \r\n", 4, 0, "W", 25.5, 0.5, 4},
      {"exponent form", "W\r\n 2.55E+1 \r\n 5e-1 \r\n 4D0 \r\n", 4, 0, "W", 25.5, 0.5, 4},
      {"a quoted name with a comma", "\"ACME, INC\"  \r\n 25.5 \r\n .5 \r\n 4 \r\n", 4, 0,
       "ACME, INC", 25.5, 0.5, 4},
      {"a quoted name with a line end", "  \"TWO\r\nLINES\",25.5,.5,4", 4, 0, "TWO\r\nLINES", 25.5,
       0.5, 4},
      {"Ctrl-Z ends the file", "W\r\n 25.5 \r\n\x1a .5 \r\n 4 \r\n", 2, 62, "W", 25.5, 0, 0},
      {"a line feed alone does not end the name", "W\n 25.5 \r\n .5 \r\n 4 \r\n", 3, 62, "W 25.5 ",
       0.5, 4, 0},
      {"tabs and line feeds inside a number are dropped", "W\r\n2\t5.\n5\r\n.5\r\n4\r\n", 4, 0, "W",
       25.5, 0.5, 4},
      {"text that is not a number reads as 0", "W\r\nabc\r\n12x\r\n-.5\r\n", 4, 0, "W", 0, 12,
       -0.5},
      {"a byte after the blank that ends a number starts the next field", "W\r\n 25.5 7\r\n 2 \r\n",
       4, 0, "W", 25.5, 7, 2},
      {"a number field ends after 255 characters", "W\r\n" + std::string(255, '0') + "7\r\n 2 \r\n",
       4, 0, "W", 0, 7, 2},
      {"a short file", "W\r\n 25.5 \r\n", 2, 62, "W", 25.5, 0, 0},
      {"blanks only after the last number", "W\r\n 25.5 \r\n .5 \r\n   ", 3, 62, "W", 25.5, 0.5, 0},
      {"an empty file", "", 0, 62, "", 0, 0, 0},
      {"blanks only", "   ", 0, 62, "", 0, 0, 0},
      {"Ctrl-Z first", "\x1aW\r\n1\r\n2\r\n3\r\n", 0, 62, "", 0, 0, 0},
      {"a name line only", "W\r\n", 1, 62, "W", 0, 0, 0},
      {"an unclosed quote runs to the end", "\"W\r\n1\r\n", 1, 62, "W\r\n1\r\n", 0, 0, 0},
      {"a number too large for a double", "W\r\n 25.5 \r\n 1E400 \r\n 4 \r\n", 2, 6, "W", 25.5, 0,
       0},
      {"CP437 bytes in the name are kept", "\x82t\xe9 \xfe\r\n1\r\n2\r\n3\r\n", 4, 0,
       "\x82t\xe9 \xfe", 1, 2, 3},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DriverFileFields f = readDriverFile(c.bytes);
    EXPECT_EQ(f.count, c.count);
    EXPECT_EQ(f.error, c.error);
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.fs, c.fs);
    EXPECT_EQ(f.qts, c.qts);
    EXPECT_EQ(f.vas, c.vas);
  }
}

// ---- The dialogue ----

TEST(DriverDirectory, EntriesThatLookLikeDirectories) {
  struct Case {
    const char* entry;
    bool directory;
  };
  const Case cases[] = {
      {"A:", true},           {"C:/DRIVERS/", true}, {"/", true},           {"/drv/", true},
      {"/drv:", true},        {"a:x:", true},        {"C:/DRIVERS", false}, {"C:WOOFER", false},
      {"/DRV/WOOFER", false}, {"WOOFER/", false},    {"drv/", false},       {":", false},
      {"A", false},           {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeDirectory(c.entry), c.directory) << c.entry;
}

TEST(DriverFileDialogue, SixFilesStandFourAndTwoThenTheFreeSpace) {
  Harness h;
  for (const char* name :
       {"WOOFER12.DRI", "BASS.DRI", "TWEET.DRI", "MID.DRI", "SUB10.DRI", "WOOFER.DRI"}) {
    h.fake.files.files[name] = kWoofer12File;
  }
  h.fake.files.files["NOTES.TXT"] = "not a driver";
  bool checked = false;
  h.keys().onWait = [&] {
    if (checked) return;
    checked = true;
    const ScreenModel& s = h.screen();
    EXPECT_ROW(s, 1, "");
    EXPECT_ROW(s, 2, "These are the driver files available on:");
    EXPECT_ROW(s, 3, "*.DRI");
    EXPECT_ROW(s, 4, "");
    EXPECT_ROW(s, 5, "");
    EXPECT_ROW(s, 6, "BASS    .DRI      MID     .DRI      SUB10   .DRI      TWEET   .DRI");
    EXPECT_ROW(s, 7, "WOOFER  .DRI      WOOFER12.DRI");
    EXPECT_ROW(s, 8, " 1234567 Bytes free");
    for (int r : {9, 10, 11}) EXPECT_ROW(s, r, "");
    EXPECT_ROW(s, 12, "Enter filename you wish to LOAD (no ext.)");
    EXPECT_ROW(s, 13, "?");
    EXPECT_EQ(s.row(), 13);
    EXPECT_EQ(s.col(), 3);
  };
  h.keys().enter();
  loadDriverFile(h.program);
  EXPECT_TRUE(checked);
}

TEST(DriverFileDialogue, DirectoriesAreMarkedAndLongNamesKeepTheColumns) {
  Harness h;
  h.program.settings.driverPath = "drv/";
  h.fake.files.directories = {"", "drv/", "drv/OLD.DRI/"};
  for (const char* name : {"drv/A.DRI", "drv/SUBWOOFER10.DRI", "drv/B.DRI", "drv/C.DRI"}) {
    h.fake.files.files[name] = kWoofer12File;
  }
  h.fake.files.free_bytes = 0;
  h.keys().onWait = [&] {
    const ScreenModel& s = h.screen();
    EXPECT_ROW(s, 3, "drv/*.DRI");
    EXPECT_ROW(s, 6, "A       .DRI      B       .DRI      C       .DRI");
    EXPECT_ROW(s, 7, "SUBWOOFER10.DRI" + std::string(21, ' ') + "OLD     .DRI<DIR>");
    EXPECT_ROW(s, 8, " 0 Bytes free");
    EXPECT_ROW(s, 12, "Enter filename you wish to SAVE (no ext.)");
  };
  h.keys().enter();
  saveDriverFile(h.program);
}

TEST(DriverFileDialogue, AnEntryWiderThanTheRestOfTheRowStartsANewRow) {
  Harness h;
  h.fake.files.files = {{"A.DRI", ""}, {"LONGERNAME.DRI", ""}, {"M.DRI", ""}, {"N.DRI", ""}};
  h.keys().onWait = [&] {
    EXPECT_ROW(h.screen(), 6,
               "A       .DRI      LONGERNAME.DRI" + std::string(22, ' ') + "M       .DRI");
    EXPECT_ROW(h.screen(), 7, "N       .DRI");
    EXPECT_ROW(h.screen(), 8, " 1234567 Bytes free");
  };
  h.keys().enter();
  loadDriverFile(h.program);

  h.fake.files.files = {{"A.DRI", ""}, {"B.DRI", ""}, {"C.DRI", ""}, {"LONGERNAME.DRI", ""}};
  h.keys().onWait = [&] {
    EXPECT_ROW(h.screen(), 6, "A       .DRI      B       .DRI      C       .DRI");
    EXPECT_ROW(h.screen(), 7, "LONGERNAME.DRI");
  };
  h.keys().enter();
  loadDriverFile(h.program);
}

TEST(DriverFileDialogue, AnEmptyEntryReturnsWithoutAnything) {
  Harness h;
  h.fake.files.files["OLD.DRI"] = kWoofer12File;
  h.program.driver = record("KEPT", 1, 2, 3);
  h.keys().typeLine("   ");
  loadDriverFile(h.program);
  h.keys().enter();
  saveDriverFile(h.program);
  EXPECT_EQ(h.program.driver.name, "KEPT");
  EXPECT_EQ(h.program.driver.fs, 1);
  EXPECT_EQ(h.fake.files.files.size(), 1u);
  EXPECT_EQ(reportCount(h.fake.sound), 0);
  EXPECT_ROW(h.screen(), 12, "?");
  EXPECT_ROW(h.screen(), 13, "");
  EXPECT_ROW(h.screen(), 14, "");
  EXPECT_TRUE(h.keys().keys.empty());
}

TEST(DriverFileDialogue, SaveThenLoadGivesBackTheRecordAndTheExactBytes) {
  Harness h;
  h.program.driver = record("WOOFER 12", 25.5, 0.5, 4);
  h.program.driver.voiceCoilResistance = 6;
  h.program.design.boxVolume = 2.5;
  h.keys().typeLine("WOOFER12");
  saveDriverFile(h.program);
  EXPECT_EQ(h.fake.files.files.at("WOOFER12.DRI"), kWoofer12File);
  EXPECT_ROW(h.screen(), 14, "Saving driver data to disk . . .");
  EXPECT_EQ(reportCount(h.fake.sound), 1);  // the listing of the empty directory

  h.program.driver = DriverRecord{};
  h.program.driver.voiceCoilResistance = 7;
  h.keys().typeLine("WOOFER12");
  loadDriverFile(h.program);
  EXPECT_EQ(h.program.driver.name, "WOOFER 12");
  EXPECT_EQ(h.program.driver.fs, 25.5);
  EXPECT_EQ(h.program.driver.qts, 0.5);
  EXPECT_EQ(h.program.driver.vas, 4);
  EXPECT_EQ(h.program.driver.voiceCoilResistance, 7);
  EXPECT_EQ(h.program.design.boxVolume, 2.5);
  EXPECT_EQ(reportCount(h.fake.sound), 1);
}

TEST(DriverFileDialogue, TheEntryIsTakenAsTypedAndGetsTheExtension) {
  Harness h;
  h.program.driver = record("TRAILING  ", 1, 2, 3);
  for (const char* typed : {"  WOOFER.DRI", "name with blanks  ", "\"QUOTED, NAME\"", "A,B"}) {
    h.keys().typeLine(typed);
    saveDriverFile(h.program);
  }
  EXPECT_EQ(h.fake.files.files.count("WOOFER.DRI.DRI"), 1u);
  EXPECT_EQ(h.fake.files.files.count("name with blanks  .DRI"), 1u);
  EXPECT_EQ(h.fake.files.files.count("QUOTED, NAME.DRI"), 1u);
  EXPECT_EQ(h.fake.files.files.count("A.DRI"), 1u);
  EXPECT_EQ(h.fake.files.files.at("A.DRI"), "TRAILING  \r\n 1 \r\n 2 \r\n 3 \r\n");
}

TEST(DriverFileDialogue, SavingOverAFileReplacesItCompletely) {
  Harness h;
  h.fake.files.files["W.DRI"] = "A MUCH LONGER OLD NAME\r\n 123.456 \r\n 1.5 \r\n 99.25 \r\n";
  h.program.driver = record("W", 1, 2, 3);
  h.keys().typeLine("W");
  saveDriverFile(h.program);
  EXPECT_EQ(h.fake.files.files.at("W.DRI"), "W\r\n 1 \r\n 2 \r\n 3 \r\n");
  EXPECT_EQ(reportCount(h.fake.sound), 0);
}

TEST(DriverFileDialogue, ADriveEntryChangesTheDirectoryAndShowsItsList) {
  Harness h;
  h.fake.files.directories.insert("A:");
  h.fake.files.files["A:SUB.DRI"] = kWoofer12File;
  h.fake.files.files["OTHER.DRI"] = "";
  int waits_at_prompt = 0;
  h.keys().onWait = [&] {
    const ScreenModel& s = h.screen();
    if (s.row() != 12 || s.col() != 3) return;
    ++waits_at_prompt;
    if (waits_at_prompt == 2) {
      EXPECT_ROW(s, 3, "A:*.DRI");
      EXPECT_ROW(s, 6, "SUB     .DRI");
    }
  };
  h.keys().typeLine("A:");
  h.keys().typeLine("SUB");
  loadDriverFile(h.program);
  EXPECT_EQ(waits_at_prompt, 2);
  EXPECT_EQ(h.program.settings.driverPath, "A:");
  EXPECT_EQ(h.program.driver.name, "WOOFER 12");
}

TEST(DriverFileDialogue, SlashEntriesChangeTheDirectoryAPathWithoutFinalSlashIsAName) {
  Harness h;
  h.fake.files.directories = {"", "/", "/drivers/"};
  h.fake.files.files["/drivers/W.DRI"] = kWoofer12File;
  h.fake.files.files["/ROOT.DRI"] = kWoofer12File;
  int root_listings = 0;
  h.keys().onWait = [&] {
    const ScreenModel& s = h.screen();
    if (s.row() == 12 && s.col() == 3 && h.program.settings.driverPath == "/") {
      ++root_listings;
      EXPECT_ROW(s, 3, "/*.DRI");
      EXPECT_ROW(s, 6, "ROOT    .DRI");
    }
  };
  h.keys().typeLine("/");
  h.keys().typeLine("/drivers/");
  h.keys().typeLine("W");
  loadDriverFile(h.program);
  EXPECT_EQ(root_listings, 1);
  EXPECT_EQ(h.program.settings.driverPath, "/drivers/");
  EXPECT_EQ(h.program.driver.fs, 25.5);

  // No final slash: a file name, appended to the driver path.
  h.fake.files.files["/drivers//other/W.DRI"] = kWoofer12File;
  h.program.driver = DriverRecord{};
  h.keys().typeLine("/other/W");
  loadDriverFile(h.program);
  EXPECT_EQ(h.program.settings.driverPath, "/drivers/");
  EXPECT_EQ(h.program.driver.fs, 25.5);
}

TEST(DriverFileFailures, MissingFileOnLoadReports53Then52AndKeepsTheRecord) {
  Harness h;
  h.fake.files.files["OTHER.DRI"] = kWoofer12File;
  h.program.driver = record("KEPT", 1, 2, 3);
  h.keys().typeLine("NOPE");
  loadDriverFile(h.program);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 12, "? NOPE");
  EXPECT_ROW(s, 13, codeLine(53));
  EXPECT_ROW(s, 14, "DATA FILE(S) NOT FOUND");
  EXPECT_ROW(s, 15, codeLine(52));
  EXPECT_ROW(s, 16, "");
  EXPECT_EQ(reportCount(h.fake.sound), 2);
  EXPECT_EQ(h.program.driver.name, "KEPT");
  EXPECT_EQ(h.program.driver.vas, 3);
}

TEST(DriverFileFailures, RunningOutOfMemoryOnLoadReports7Then52AndKeepsTheRecord) {
  Harness h;
  h.fake.files.files["BIG.DRI"] = kWoofer12File;
  h.fake.files.onRead = [](const std::string&) { throw std::bad_alloc(); };
  h.program.driver = record("KEPT", 1, 2, 3);
  h.keys().typeLine("BIG");
  loadDriverFile(h.program);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 13, codeLine(7));
  EXPECT_ROW(s, 14, codeLine(52));
  EXPECT_ROW(s, 15, "");
  EXPECT_EQ(reportCount(h.fake.sound), 2);
  EXPECT_EQ(h.program.driver.name, "KEPT");
}

TEST(DriverFileFailures, AnEmptyDirectoryReports53BeforeThePromptAndSavingWorks) {
  Harness h;
  h.program.driver = record("W", 1, 2, 3);
  h.keys().onWait = [&] {
    const ScreenModel& s = h.screen();
    EXPECT_ROW(s, 6, codeLine(53));
    EXPECT_ROW(s, 7, "DATA FILE(S) NOT FOUND");
    EXPECT_ROW(s, 8, "");
    EXPECT_ROW(s, 11, "Enter filename you wish to SAVE (no ext.)");
    EXPECT_EQ(s.row(), 12);
  };
  h.keys().typeLine("W");
  saveDriverFile(h.program);
  EXPECT_ROW(h.screen(), 14, "Saving driver data to disk . . .");
  EXPECT_ROW(h.screen(), 15, "");
  EXPECT_EQ(h.fake.files.files.at("W.DRI"), "W\r\n 1 \r\n 2 \r\n 3 \r\n");
  EXPECT_EQ(reportCount(h.fake.sound), 1);
}

TEST(DriverFileFailures, AShortFileAssignsWhatItHasAndReports62Once) {
  Harness h;
  h.fake.files.files["SHORT.DRI"] = "NEW NAME\r\n 30 \r\n";
  h.program.driver = record("OLD", 1, 2, 3);
  h.keys().typeLine("SHORT");
  loadDriverFile(h.program);
  EXPECT_EQ(h.program.driver.name, "NEW NAME");
  EXPECT_EQ(h.program.driver.fs, 30);
  EXPECT_EQ(h.program.driver.qts, 2);
  EXPECT_EQ(h.program.driver.vas, 3);
  EXPECT_ROW(h.screen(), 13, codeLine(62));
  EXPECT_ROW(h.screen(), 14, "");
  EXPECT_EQ(reportCount(h.fake.sound), 1);
}

TEST(DriverFileFailures, AFailedOpenForSavingReportsItThenFourTimes52) {
  Harness h;
  h.fake.files.open_fail_code = 76;
  h.fake.files.files["OLD.DRI"] = "OLD";
  h.keys().typeLine("OLD");
  saveDriverFile(h.program);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 14, "Saving driver data to disk . . .");
  EXPECT_ROW(s, 15, codeLine(76));
  for (int r = 16; r <= 19; ++r) EXPECT_ROW(s, r, codeLine(52));
  EXPECT_ROW(s, 20, "");
  EXPECT_EQ(reportCount(h.fake.sound), 5);
  EXPECT_EQ(h.fake.files.files.at("OLD.DRI"), "OLD");
}

TEST(DriverFileFailures, AFullDiskReports61ForEachFailingLineAndKeepsTheOldFile) {
  Harness h;
  const std::string old_file = "OLD NAME\r\n 1 \r\n 2 \r\n 3 \r\n";
  h.fake.files.files["W.DRI"] = old_file;
  h.fake.files.write_fail_code = 61;
  h.fake.files.write_fail_after = 12;  // line 1 fits, line 2 does not
  h.program.driver = record("WOOFER 12", 25.5, 0.5, 4);
  h.keys().typeLine("W");
  saveDriverFile(h.program);
  const ScreenModel& s = h.screen();
  EXPECT_ROW(s, 14, "Saving driver data to disk . . .");
  for (int r : {15, 17, 19}) {
    EXPECT_ROW(s, r, codeLine(61));
    EXPECT_ROW(s, r + 1, "DISK IS FULL!");
  }
  EXPECT_ROW(s, 21, "");
  EXPECT_EQ(reportCount(h.fake.sound), 3);
  EXPECT_EQ(h.fake.files.files.at("W.DRI"), old_file);
}

// ---- The dialogue on the host's files ----

// The fake machine with the host's files in place of the in-memory ones.
struct HostHarness {
  HostHarness() {
    program.settings = h.program.settings;
    program.settings.driverPath = dir.dir();
  }
  Harness h;
  test::TempDir dir;
  PosixFiles files;
  Platform platform{h.fake.screen,  h.fake.display, h.fake.keyboard, h.fake.clock, h.fake.sound,
                    h.fake.printer, files,          h.fake.shell,    h.fake.probe};
  Program program{platform};
};

TEST(DriverFilesOnHost, SaveAndLoadInARealDirectory) {
  HostHarness t;
  t.dir.write("woofer.dri", kWoofer12File);
  t.dir.write("readme.txt", "");
  t.h.keys().onWait = [&] {
    EXPECT_ROW(t.h.screen(), 3, t.dir.dir() + "*.DRI");
    EXPECT_ROW(t.h.screen(), 6, "woofer  .dri");
  };
  t.h.keys().typeLine("woofer");
  loadDriverFile(t.program);
  EXPECT_EQ(t.program.driver.name, "WOOFER 12");
  EXPECT_EQ(reportCount(t.h.fake.sound), 0);

  t.program.driver.fs = static_cast<double>(0.38f);
  t.h.keys().onWait = nullptr;
  t.h.keys().typeLine("woofer");
  saveDriverFile(t.program);
  EXPECT_EQ(t.dir.names(), "readme.txt woofer.dri");
  EXPECT_EQ(t.dir.read("woofer.dri"), "WOOFER 12\r\n .3799999952316284 \r\n .5 \r\n 4 \r\n");
  EXPECT_EQ(reportCount(t.h.fake.sound), 0);
}

TEST(DriverFilesOnHost, AMissingDirectoryReports76ThenOnLoad76And52) {
  HostHarness t;
  t.program.settings.driverPath = t.dir.dir() + "gone/";
  t.program.driver = record("KEPT", 1, 2, 3);
  t.h.keys().typeLine("W");
  loadDriverFile(t.program);
  const ScreenModel& s = t.h.screen();
  EXPECT_ROW(s, 6, codeLine(76));
  EXPECT_ROW(s, 10, "Enter filename you wish to LOAD (no ext.)");
  EXPECT_ROW(s, 11, "? W");
  EXPECT_ROW(s, 12, codeLine(76));
  EXPECT_ROW(s, 13, codeLine(52));
  EXPECT_ROW(s, 14, "");
  EXPECT_EQ(reportCount(t.h.fake.sound), 3);
  EXPECT_EQ(t.program.driver.name, "KEPT");
}

TEST(DriverFilesOnHost, AMissingDirectoryOnSaveGivesSixReportsAndWritesNothing) {
  HostHarness t;
  t.program.settings.driverPath = t.dir.dir() + "gone/";
  t.h.keys().typeLine("W");
  saveDriverFile(t.program);
  const ScreenModel& s = t.h.screen();
  EXPECT_ROW(s, 6, codeLine(76));
  EXPECT_ROW(s, 13, "Saving driver data to disk . . .");
  EXPECT_ROW(s, 14, codeLine(76));
  for (int r = 15; r <= 18; ++r) EXPECT_ROW(s, r, codeLine(52));
  EXPECT_ROW(s, 19, "");
  EXPECT_EQ(reportCount(t.h.fake.sound), 6);
  EXPECT_EQ(t.dir.names(), "");
}

TEST(DriverFilesOnHost, AFullDiskLeavesTheOldFileByteForByte) {
  HostHarness t;
  const std::string old_file = "OLD NAME\r\n 1 \r\n 2 \r\n 3 \r\n";
  t.dir.write("W.DRI", old_file);
  t.program.driver = record("WOOFER 12", 25.5, 0.5, 4);
  t.h.keys().typeLine("W");
  {
    test::FileSizeLimit limit(15);
    saveDriverFile(t.program);
  }
  const ScreenModel& s = t.h.screen();
  EXPECT_ROW(s, 14, "Saving driver data to disk . . .");
  for (int r : {15, 17, 19}) {
    EXPECT_ROW(s, r, codeLine(61));
    EXPECT_ROW(s, r + 1, "DISK IS FULL!");
  }
  EXPECT_ROW(s, 21, "");
  EXPECT_EQ(reportCount(t.h.fake.sound), 3);
  EXPECT_EQ(t.dir.read("W.DRI"), old_file);
  EXPECT_EQ(t.dir.names(), "W.DRI");
}

TEST(DriverFilesOnHost, APathWithoutFinalSeparatorIsTheStartOfTheNames) {
  HostHarness t;
  t.dir.write("drvWOOFER.DRI", kWoofer12File);
  t.dir.write("OTHER.DRI", "");
  t.program.settings.driverPath = t.dir.dir() + "drv";
  t.h.keys().typeLine("WOOFER");
  loadDriverFile(t.program);
  const ScreenModel& s = t.h.screen();
  EXPECT_ROW(s, 3, t.dir.dir() + "drv*.DRI");
  EXPECT_ROW(s, 6, "drvWOOFER.DRI");
  EXPECT_EQ(test::row(s, 7).substr(test::row(s, 7).size() - 11), " Bytes free");
  EXPECT_EQ(t.program.driver.name, "WOOFER 12");
  EXPECT_EQ(reportCount(t.h.fake.sound), 0);
}

TEST(DriverFilesOnHost, ADriveEntryStandsForTheWorkingDirectory) {
  HostHarness t;
  t.dir.write("HERE.DRI", kWoofer12File);
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(t.dir.file(""));
  t.program.settings.driverPath = "";
  int drive_listings = 0;
  t.h.keys().onWait = [&] {
    if (t.program.settings.driverPath != "C:" || t.h.screen().col() != 3) return;
    ++drive_listings;
    EXPECT_ROW(t.h.screen(), 3, "C:*.DRI");
    EXPECT_ROW(t.h.screen(), 6, "HERE    .DRI");
  };
  t.h.keys().typeLine("C:");
  t.h.keys().typeLine("here");
  loadDriverFile(t.program);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(drive_listings, 1);
  EXPECT_EQ(t.program.driver.name, "WOOFER 12");
  EXPECT_EQ(reportCount(t.h.fake.sound), 0);
}

// The host names files in UTF-8, the program in its code page: "ünïcödé" is
// listed and typed as the code page's letters, and a new name is written as UTF-8.
TEST(DriverFilesOnHost, AUtf8NameIsListedLoadedAndSaved) {
  const std::string typed =
      "\x81n\x8b"
      "c\x94"
      "d\x82";  // as the keyboard gives them
  HostHarness t;
  t.dir.write(
      "\xc3\xbcn\xc3\xaf"
      "c\xc3\xb6"
      "d\xc3\xa9.DRI",
      kWoofer12File);
  t.dir.write("\xe6\x97\xa5\xe6\x9c\xac.DRI", "OTHER\r\n 1 \r\n 2 \r\n 3 \r\n");
  t.h.keys().onWait = [&] { EXPECT_ROW(t.h.screen(), 6, "??      .DRI      " + typed + " .DRI"); };
  t.h.keys().typeLine(typed);
  loadDriverFile(t.program);
  EXPECT_EQ(t.program.driver.name, "WOOFER 12");
  EXPECT_EQ(reportCount(t.h.fake.sound), 0);

  t.h.keys().onWait = nullptr;
  t.h.keys().typeLine(
      "\xa4"
      "ame");
  saveDriverFile(t.program);
  EXPECT_EQ(t.dir.read("\xc3\xb1"
                       "ame.DRI"),
            kWoofer12File);
  EXPECT_EQ(reportCount(t.h.fake.sound), 0);

  // The stand-in of a name the code page cannot show opens nothing.
  t.program.driver = record("KEPT", 1, 2, 3);
  t.h.keys().typeLine("??");
  loadDriverFile(t.program);
  EXPECT_ROW(t.h.screen(), 13, codeLine(64));
  EXPECT_ROW(t.h.screen(), 14, codeLine(52));
  EXPECT_EQ(t.program.driver.name, "KEPT");
  EXPECT_EQ(reportCount(t.h.fake.sound), 2);
}

// A file of 3 GB, made sparse so the test costs no disk: only its start is read,
// in a few megabytes at most.
TEST(DriverFilesOnHost, AHugeFileIsReadInBoundedMemory) {
  struct Case {
    const char* what;
    std::string start;
    std::string name;
    double vas;
    int reports;
  };
  const Case cases[] = {
      {"four lines, then zero bytes", kWoofer12File, "WOOFER 12", 4, 0},
      {"zero bytes only: a name that runs to the end", "",
       std::string(kDriverFileUsableBytes, '\0'), 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostHarness t;
    t.dir.write("HUGE.DRI", c.start);
    std::filesystem::resize_file(t.dir.file("HUGE.DRI"), 3ull << 30);
    t.program.driver = record("OLD", 1, 2, 3);
    const test::ChildRun run = test::runInChild([&] {
      t.h.keys().typeLine("HUGE");
      loadDriverFile(t.program);
      return t.program.driver.name == c.name && t.program.driver.vas == c.vas &&
             reportCount(t.h.fake.sound) == c.reports;
    });
    EXPECT_TRUE(run.ok);
    EXPECT_LT(run.grown_kb, 16 * 1024);
  }
}

}  // namespace
}  // namespace sv
