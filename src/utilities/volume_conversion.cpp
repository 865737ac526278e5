#include "utilities/utilities.h"
#include "shell/program.h"

namespace sv {

void VolumeConversion(Program&) {}

}  // namespace sv
