#include "shell/screen_modes.h"

#include "shell/program.h"

namespace sv {

void setScreenMode(Program& program, ScreenMode mode) {
  if (isGraphics(mode) && !program.platform.display.canShow(mode)) {
    throw ProgramError{err::kIllegalFunctionCall};
  }
  program.screen().switchMode(mode);
}

void setColors(Program& program, int foreground, int background) {
  ScreenModel& screen = program.screen();
  if (!isGraphics(screen.mode())) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
      throw ProgramError{err::kIllegalFunctionCall};
    }
    screen.setTextColours(foreground, background);
    return;
  }
  if (!screen.info().sixteen_colours || foreground < 0 || background < 0) {
    throw ProgramError{err::kIllegalFunctionCall};
  }
  screen.setTextColours(foreground % 16, background % 64);
}

bool endsInGA(const std::string& displayType) {
  return displayType.size() >= 2 && displayType.compare(displayType.size() - 2, 2, "GA") == 0;
}

void applyTextColours(Program& program) {
  if (endsInGA(program.settings.displayType)) {
    step(program, [&] {
      setColors(program, program.settings.textColor, program.settings.backgroundColor);
    });
  }
}

void detectDisplay(Program& program) {
  // Until the probe is wired up every adapter is taken as CGA.
  program.settings.displayType = "CGA";
}

}  // namespace sv
