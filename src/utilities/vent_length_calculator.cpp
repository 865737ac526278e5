#include "utilities/utilities.h"
#include "shell/program.h"

namespace sv {

void VentLengthCalculator(Program&) {}

}  // namespace sv
