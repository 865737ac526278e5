#include <string>

#include "core/program.h"
#include "design/design_report.h"
#include "design/screens.h"

namespace sv {

void printDesign(Program& program) {
  Printer& printer = program.platform.printer;
  // Each line is printed as a step of its own, so a printer failure costs that line only.
  for (const std::string& line : designReport(program.driver, program.design)) {
    step(program, [&] { printer.printLine(line); });
  }
}

}  // namespace sv
