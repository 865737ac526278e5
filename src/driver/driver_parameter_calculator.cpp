#include "driver/driver_record.h"
#include "shell/program.h"

namespace sv {

void DriverParameterCalculator(Program&) {}

}  // namespace sv
