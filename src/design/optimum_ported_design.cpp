#include <string>
#include <string_view>

#include "core/checked_math.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "design/driver_entry.h"
#include "design/screens.h"
#include "response/response_table.h"
#include "response/screens.h"

namespace sv {

namespace {

// The closed-form alignment from the driver alone.
void designFromDriver(Program& program) {
  const DriverRecord& driver = program.driver;
  CurrentDesign& design = program.design;
  step(program, [&] { design.boxVolume = checked(power(driver.qts, 3.3f) * 20 * driver.vas); });
  step(program, [&] { design.ventedF3 = checked(power(driver.qts, -1.4f) * 0.28f * driver.fs); });
  step(program, [&] {
    design.tuningFrequency = checked(power(driver.qts, 0.44f) * 1.5f * design.ventedF3);
  });
}

// Tuning and -3 dB point follow the compliance ratio of the new volume.
void resize(Program& program) {
  const DriverRecord& driver = program.driver;
  CurrentDesign& design = program.design;
  step(program, [&] {
    const double ratio = divide(driver.vas, design.boxVolume);
    design.ventedF3 = checked(power(ratio, 0.44f) * driver.fs);
  });
  step(program, [&] {
    const double ratio = divide(driver.vas, design.boxVolume);
    design.tuningFrequency = divide(design.ventedF3, power(ratio, 0.13f));
  });
}

void showResults(Program& program) {
  const DriverRecord& driver = program.driver;
  const CurrentDesign& design = program.design;
  clearScreen(program);
  printLineAt(program, 3, 31, "OPTIMUM ALIGNMENT");
  endLines(program, 2);
  printDriverFigures(program);
  endLines(program, 1);
  printFigure(program, " Enclosure volume      =  ##.### cubic feet", design.boxVolume);
  printFigure(program, " Enclosure tuning      =  ##.### hertz", design.tuningFrequency);
  printFigure(program, " System is down 3 dB   @ ###.### hertz", design.ventedF3);
  endLines(program, 1);
  step(program, [&] {
    const float deviation = ventedDeviationDb(driver.qts, driver.vas, design.boxVolume);
    printLine(program, formatMask(" Deviation from flat response   = +##.## dB", deviation));
  });
}

}  // namespace

void OptimumPortedDesign(Program& program) {
  CurrentDesign& design = program.design;
  clearScreen(program);
  printLineAt(program, 3, 25, "OPTIMUM PORTED ENCLOSURE DESIGN");
  design.designType = kOptimalPorted;
  endLines(program, 3);
  enterDriverData(program);
  designFromDriver(program);

  for (;;) {
    showResults(program);
    endLines(program, 2);
    printLine(program, " Do you wish to resize the enclosure? (Y/N)");
    if (!isKey(waitForKey(program), 'Y')) break;
    promptField(program, "Enter new enclosure volume", design.boxVolume, 0.001f, 1000000.0f);
    resize(program);
  }
  printLine(program, " Do you want a printout of this design? (Y/N)");
  if (isKey(waitForKey(program), 'Y')) printDesign(program);
  printLine(program, " Do you want to display the response curve? (Y/N)");
  if (isKey(waitForKey(program), 'Y')) {
    computeVentedResponse(program);
    showResponseGraph(program);
  }
}

}  // namespace sv
