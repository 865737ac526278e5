#include "utilities/utilities.h"
#include "shell/program.h"

namespace sv {

void EnclosureDimensions(Program&) {}

}  // namespace sv
