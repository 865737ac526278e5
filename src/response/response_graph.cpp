#include "response/response.h"
#include "shell/program.h"
#include "shell/prompts.h"
#include "shell/screen_modes.h"

namespace sv {

// First cut: the key wait and the return to the text screen of the real graph.
void showResponseGraph(Program& program) {
  waitForKey(program);
  step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
  if (program.settings.displayType != "HERC") {
    step(program, [&] {
      setColors(program, program.settings.textColor, program.settings.backgroundColor);
    });
  }
}

}  // namespace sv
