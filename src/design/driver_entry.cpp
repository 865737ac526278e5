#include "design/driver_entry.h"

#include "shell/program.h"
#include "shell/prompts.h"

namespace sv {

void enterDriverData(Program& program) {
  DriverRecord& driver = program.driver;
  driver.name = promptDriverName(program, driver.name, 23);
  promptField(program, "Enter Qts value", driver.qts, 0.01f, 999.0f);
  promptField(program, "Enter Vas value", driver.vas, 0.01f, 999.0f);
  promptField(program, "Enter free air resonance", driver.fs, 1.0f, 999.0f);
}

}  // namespace sv
