#include "design/driver_entry.h"

#include "shell/program.h"
#include "shell/prompts.h"

namespace sv {

void enterDriverData(Program& program) {
  DriverRecord& driver = program.driver;
  driver.name = promptDriverName(program, driver.name, 23);
  driver.qts =
      promptNumber(program, "Enter Qts value", static_cast<float>(driver.qts), 0.01f, 999.0f);
  driver.vas =
      promptNumber(program, "Enter Vas value", static_cast<float>(driver.vas), 0.01f, 999.0f);
  driver.fs = promptNumber(program, "Enter free air resonance", static_cast<float>(driver.fs), 1.0f,
                           999.0f);
}

}  // namespace sv
