#include <string>

#include "core/number_format.h"
#include "core/program.h"
#include "design/screens.h"

namespace sv {

void printDesign(Program& program) {
  const DriverRecord& driver = program.driver;
  const CurrentDesign& design = program.design;
  Printer& printer = program.platform.printer;
  // Each line is formatted and printed as a step of its own, so a printer
  // failure costs that line only.
  const auto print = [&](const std::string& line) {
    step(program, [&] { printer.printLine(line); });
  };
  const auto printMasked = [&](const char* mask, double value) {
    step(program, [&] { printer.printLine(formatMask(mask, value)); });
  };

  print("");
  print("");
  print("Driver name: " + driver.name);
  print("Design type: " + design.designType);
  print("Parameters-");
  printMasked("  Free air resonance: ###.## hertz", driver.fs);
  printMasked("  Qts               :   #.####", driver.qts);
  printMasked("  Vas               :  ##.####", driver.vas);
  print("");
  printMasked("Enclosure volume    :  ##.## cubic feet", design.boxVolume);
  if (design.designType == kOptimalPorted) {
    printMasked("Enclosure tuning    :  ##.## hertz", design.tuningFrequency);
    printMasked("Three dB down at    : ###.## hertz", design.ventedF3);
  }
  if (design.designType == kSealed) {
    printMasked("Three dB down at    : ###.## hertz", design.sealedF3);
    printMasked("Qtc                 :   #.####", design.qtc);
    printMasked("Alpha               :  ##.####", design.alpha);
    printMasked("System resonance    : ###.#### hertz", design.systemResonance);
  }
  if (design.designType == kNonOptimalPorted) {
    printMasked("Enclosure tuning    : ###.## hertz", design.tuningFrequency);
  }
}

}  // namespace sv
