#include "shell/menus.h"
#include "shell/program.h"

namespace sv {

void OpeningScreen(Program&) {}

}  // namespace sv
