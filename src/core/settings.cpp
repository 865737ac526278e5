#include "core/settings.h"

#include <string>

#include "core/file_save.h"
#include "core/program.h"
#include "core/prompts.h"
#include "core/screen_modes.h"
#include "core/settings_file.h"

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
  applyDefaultSettings(s);
  pauseSeconds(program, 15);
}

void saveSettings(Program& program) {
  Settings& s = program.settings;
  if (program.autoVideo) s.displayType = "AUTO";
  saveLines(program, kSettingsFileName, settingsFileLines(s));
  if (program.autoVideo) detectDisplay(program);
}

}  // namespace sv
