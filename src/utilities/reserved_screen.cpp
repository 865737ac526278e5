#include "utilities/utilities.h"
#include "shell/program.h"

namespace sv {

void ReservedScreen(Program&) {}

}  // namespace sv
