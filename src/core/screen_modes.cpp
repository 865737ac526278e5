#include "core/screen_modes.h"

#include <string>

#include "core/program.h"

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

namespace {

bool endsInGA(const std::string& displayType) {
  return displayType.size() >= 2 && displayType.compare(displayType.size() - 2, 2, "GA") == 0;
}

}  // namespace

void applyTextColours(Program& program) {
  if (endsInGA(program.settings.displayType)) {
    step(program,
         [&] { setColors(program, program.settings.textColor, program.settings.backgroundColor); });
  }
}

namespace {

// The adapter as the probe answers, before the unidentified ones become "CGA".
std::string probeAdapter(VideoProbe& probe) {
  if ((probe.vgaStateQuery() & 0x1B) == 0x1B) return "VGA";
  const int equipment = (probe.equipmentList() & 0x30) / 16;
  const int current = probe.currentVideoMode() & 0xFF;
  if (probe.egaInfoByte() != 0) return "EGA";
  if (equipment == 3) {
    // The vertical retrace bit toggles only on a Hercules card.
    for (int i = 0; i < 1000; ++i) {
      if (probe.monoStatus() & 0x80) return "HERC";
    }
    return "MDA";
  }
  if (equipment == 2 || equipment == 0) return current == 2 ? "COMPAQ" : "CGA";
  return "UNKNOWN";
}

}  // namespace

void detectDisplay(Program& program) {
  std::string type = probeAdapter(program.platform.probe);
  if (type == "COMPAQ" || type == "UNKNOWN" || type == "MDA") {
    ScreenModel& screen = program.screen();
    program.platform.sound.beep();
    screen.print("CAUTION: Video type not identified, please set set manually...");
    screen.newline();
    screen.print("         See program documentation!");
    screen.newline();
    pauseSeconds(program, 3);
    type = "CGA";
  }
  program.settings.displayType = type;
}

}  // namespace sv
