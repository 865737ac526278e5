#include "shell/settings.h"

#include "shell/program.h"

namespace sv {

void loadSettings(Program&) {}

void checkSettings(Program& program) {
  Settings& s = program.settings;
  if (s.backgroundColor != s.textColor && s.graphBackground != s.graphColor) return;
  s.displayType = "CGA";
  s.textColor = 14;
  s.backgroundColor = 1;
  s.graphColor = 14;
  s.graphBackground = 1;
  s.plotColor = 15;
}

void saveSettings(Program&) {}

void DisplaySetup(Program&) {}

}  // namespace sv
