#include "design/current_design.h"
#include "shell/program.h"

namespace sv {

void SealedDesign(Program&) {}

}  // namespace sv
