#include "power/max_power.h"
#include "shell/program.h"

namespace sv {

void MaxPowerScreen(Program&) {}

}  // namespace sv
