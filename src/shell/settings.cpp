#include "shell/settings.h"

#include <memory>
#include <string>

#include "response/response.h"
#include "shell/program.h"
#include "shell/prompts.h"
#include "shell/screen_modes.h"
#include "shell/settings_file.h"

namespace sv {

namespace {

constexpr const char* kMissingNotice[] = {
    "     Hey dude!  I can't find the setup file, but no problemo, OK?",
    "     Please select the setup option in menu #2 when you get a",
    "     chance.  If you'll give me a couple seconds, I'll set the",
    "     video mode to CGA, and the colors to somthing useable...",
    "     If you need Hercules, see the doc file that goes with the",
    "     program!",
};

constexpr int kEntryColumn = 60;
constexpr int kPathEntryColumn = 15;

bool isDisplayTypeName(const std::string& text) {
  return text == "HERC" || text == "CGA" || text == "EGA" || text == "VGA" || text == "AUTO";
}

// Steps 1 to 6 of the setup: the display type, asked until it is one of the names.
void askDisplayType(Program& program) {
  Settings& s = program.settings;
  for (;;) {
    const std::string defaultType = program.autoVideo ? "AUTO" : s.displayType;
    step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
    clearScreen(program);
    printLineAt(program, 3, 20, "DISPLAY TYPE, COLOR, AND PATH SELECTION");
    printAt(program, 6, 2, "Select HERC, CGA, EGA, VGA, or AUTO (default is " + defaultType + ")");
    ScreenModel& screen = program.screen();
    screen.locate(screen.row(), kEntryColumn);
    const std::string entry = entryText(readLine(program));
    s.displayType = entry.empty() ? defaultType : entry;
    if (isDisplayTypeName(s.displayType)) break;
    program.platform.sound.beep();
  }
  if (s.displayType == "AUTO") {
    program.autoVideo = true;
    detectDisplay(program);
  } else {
    program.autoVideo = false;
  }
}

}  // namespace

void loadSettings(Program& program) {
  program.errorMode = ErrorMode::Silent;
  std::string text;
  bool opened = false;
  step(program, [&] {
    text = program.platform.files.readFile(kSettingsFileName, kSettingsFileUsableBytes);
    opened = true;
  });
  step(program, [&] {
    if (!opened) throw ProgramError{err::kBadFileNumber};
    readSettingsFields(text, program.settings);
  });
  program.errorMode = ErrorMode::Report;
}

void checkSettings(Program& program) {
  Settings& s = program.settings;
  if (s.backgroundColor != s.textColor && s.graphBackground != s.graphColor) return;
  step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
  clearScreen(program);
  endLines(program, 4);
  for (const char* line : kMissingNotice) printLine(program, line);
  s.displayType = "CGA";
  s.textColor = 14;
  s.backgroundColor = 1;
  s.graphColor = 14;
  s.graphBackground = 1;
  s.plotColor = 15;
  pauseSeconds(program, 15);
}

void saveSettings(Program& program) {
  Settings& s = program.settings;
  if (program.autoVideo) s.displayType = "AUTO";

  // The new file replaces the old one only when every line was written, so a
  // failed save leaves the old file as it was.
  std::unique_ptr<FileWriter> file;
  bool complete = true;
  step(program, [&] { file = program.platform.files.replaceFile(kSettingsFileName); });
  for (const std::string& line : settingsFileLines(s)) {
    step(program, [&] {
      if (!file) throw ProgramError{err::kBadFileNumber};
      try {
        file->write(line + "\r\n");
      } catch (const ProgramError&) {
        complete = false;
        throw;
      }
    });
  }
  step(program, [&] {
    if (file && complete) file->commit();
    file.reset();
  });

  if (program.autoVideo) detectDisplay(program);
}

void DisplaySetup(Program& program) {
  Settings& s = program.settings;
  const std::string oldPath = s.driverPath;
  askDisplayType(program);

  endLines(program, 1);
  s.textColor = promptInteger(program, "Select text color 0-15", s.textColor, 0, 15);
  s.backgroundColor =
      promptInteger(program, "Select background color 0-7", s.backgroundColor, 0, 7);

  printLine(program, " Enter the drive and path for driver file storage in exactly");
  printLine(program, " this form=>    C:\\NAME1\\NAME2\\...\\NAMEX\\");
  printLine(program, " The default is " + s.driverPath);
  ScreenModel& screen = program.screen();
  screen.locate(screen.row(), kPathEntryColumn);
  const std::string path = entryText(readLine(program));
  s.driverPath = path.empty() ? oldPath : path;
  endLines(program, 1);

  if (s.displayType != "HERC") {
    s.graphColor = promptInteger(program, "Enter graph color 1-15", s.graphColor, 1, 15);
    s.graphBackground =
        promptInteger(program, "Enter graph background 0-15", s.graphBackground, 0, 15);
    if (s.displayType == "EGA" || s.displayType == "VGA") {
      s.plotColor = promptInteger(program, "Enter plot color 0-15", s.plotColor, 0, 15);
    }
  }
  s.plotResolution =
      promptInteger(program, "Enter plot resolution: 1-20 hz", s.plotResolution, 1, 20);

  step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
  applyTextColours(program);
  clearScreen(program);
  printLineAt(program, 5, 18, "This is what the text display will look like");
  printLineAt(program, 7, 18, "The path is=> " + s.driverPath);
  printLineAt(program, 9, 18, "Hit a key to see the graph, then a key to return");
  waitForKey(program);

  showResponseGraph(program);

  step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
  applyTextColours(program);
  clearScreen(program);
  printLineAt(program, 5, 10, "Hit y to save setup, any other for menu #2");
  if (isKey(waitForKey(program), 'Y')) saveSettings(program);
}

}  // namespace sv
