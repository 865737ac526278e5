#include "utilities/utilities.h"
#include "shell/program.h"

namespace sv {

void CrossoverDesigner(Program&) {}

}  // namespace sv
