#include "design/driver_entry.h"

#include <string>

#include "core/program.h"
#include "core/prompts.h"

namespace sv {

void enterDesignDriver(Program& program, int titleColumn, const char* title,
                       const char* designType) {
  clearScreen(program);
  printLineAt(program, 3, titleColumn, title);
  program.design.designType = designType;
  endLines(program, 3);
  DriverRecord& driver = program.driver;
  driver.name = promptDriverName(program, driver.name, 23);
  promptField(program, "Enter Qts value", driver.qts, 0.01f, 999.0f);
  promptField(program, "Enter Vas value", driver.vas, 0.01f, 999.0f);
  promptField(program, "Enter free air resonance", driver.fs, 1.0f, 999.0f);
}

void printFigure(Program& program, std::string_view mask, const Figure& value,
                 std::string_view remark) {
  step(program, [&] { printLine(program, formatFigure(mask, value) + std::string(remark)); });
}

void printDriverFigures(Program& program) {
  const DriverRecord& driver = program.driver;
  printFigure(program, " Qts                   =  ##.###", driver.qts);
  printFigure(program, " Vas                   =  ##.### cubic feet", driver.vas);
  printFigure(program, " Free air resonance    =  ##.### hertz", driver.fs);
}

}  // namespace sv
