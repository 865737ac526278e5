#include "driver/driver_record.h"
#include "shell/program.h"

namespace sv {

void loadDriverFile(Program&) {}
void saveDriverFile(Program&) {}

}  // namespace sv
