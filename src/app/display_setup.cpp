#include "app/display_setup.h"

#include <string>

#include "core/program.h"
#include "core/prompts.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "response/screens.h"

namespace sv {

namespace {

constexpr int kEntryColumn = 60;
constexpr int kPathEntryColumn = 15;

bool isDisplayTypeName(const std::string& text) {
  return text == "HERC" || text == "CGA" || text == "EGA" || text == "VGA" || text == "AUTO";
}

// The display type, asked until it is one of the names.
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
