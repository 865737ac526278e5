#include "core/figure.h"
#include "core/program.h"
#include "core/prompts.h"
#include "design/driver_entry.h"
#include "design/optimum_alignment.h"
#include "design/screens.h"
#include "response/response_table.h"
#include "response/screens.h"

namespace sv {

namespace {

// The figures of this visit's design. One that a failed step left uncomputed
// stays empty: its row is shown blank and its field is cleared, so no figure
// of an earlier design passes for this one's.
struct OptimumFigures {
  Figure boxVolume;
  Figure tuningFrequency;
  Figure ventedF3;

  bool complete() const { return known(boxVolume, tuningFrequency, ventedF3); }
};

void publish(CurrentDesign& design, const OptimumFigures& figures) {
  design.boxVolume = figures.boxVolume.value_or(0);
  design.tuningFrequency = figures.tuningFrequency.value_or(0);
  design.ventedF3 = figures.ventedF3.value_or(0);
}

// The closed-form alignment from the driver alone.
OptimumFigures designFromDriver(Program& program) {
  const DriverRecord& driver = program.driver;
  OptimumFigures figures;
  figures.boxVolume = compute(program, [&] { return optimumBoxVolume(driver.qts, driver.vas); });
  figures.ventedF3 = compute(program, [&] { return optimumVentedF3(driver.qts, driver.fs); });
  if (known(figures.ventedF3)) {
    figures.tuningFrequency =
        compute(program, [&] { return optimumTuning(driver.qts, *figures.ventedF3); });
  }
  return figures;
}

// Tuning and -3 dB point follow the compliance ratio of the new volume.
OptimumFigures resize(Program& program, double boxVolume) {
  const DriverRecord& driver = program.driver;
  OptimumFigures figures;
  figures.boxVolume = boxVolume;
  figures.ventedF3 =
      compute(program, [&] { return resizedVentedF3(driver.fs, driver.vas, boxVolume); });
  if (known(figures.ventedF3)) {
    figures.tuningFrequency =
        compute(program, [&] { return resizedTuning(*figures.ventedF3, driver.vas, boxVolume); });
  }
  return figures;
}

void showResults(Program& program, const OptimumFigures& figures) {
  const DriverRecord& driver = program.driver;
  clearScreen(program);
  printLineAt(program, 3, 31, "OPTIMUM ALIGNMENT");
  endLines(program, 2);
  printDriverFigures(program);
  endLines(program, 1);
  printFigure(program, " Enclosure volume      =  ##.### cubic feet", figures.boxVolume);
  printFigure(program, " Enclosure tuning      =  ##.### hertz", figures.tuningFrequency);
  printFigure(program, " System is down 3 dB   @ ###.### hertz", figures.ventedF3);
  endLines(program, 1);
  Figure deviation;
  if (known(figures.boxVolume)) {
    deviation = compute(
        program, [&] { return ventedDeviationDb(driver.qts, driver.vas, *figures.boxVolume); });
  }
  printFigure(program, " Deviation from flat response   = +##.## dB", deviation);
}

}  // namespace

void OptimumPortedDesign(Program& program) {
  CurrentDesign& design = program.design;
  enterDesignDriver(program, 25, "OPTIMUM PORTED ENCLOSURE DESIGN", kOptimalPorted);
  OptimumFigures figures = designFromDriver(program);
  publish(design, figures);

  for (;;) {
    showResults(program, figures);
    endLines(program, 2);
    printLine(program, " Do you wish to resize the enclosure? (Y/N)");
    if (!isKey(waitForKey(program), 'Y')) break;
    promptField(program, "Enter new enclosure volume", design.boxVolume, 0.001f, 1000000.0f);
    figures = resize(program, design.boxVolume);
    publish(design, figures);
  }
  printLine(program, " Do you want a printout of this design? (Y/N)");
  if (isKey(waitForKey(program), 'Y')) printDesign(program);
  printLine(program, " Do you want to display the response curve? (Y/N)");
  // A design with figures left uncomputed has no curve of its own to show.
  if (isKey(waitForKey(program), 'Y') && figures.complete()) {
    computeVentedResponse(program);
    showResponseGraph(program);
  }
}

}  // namespace sv
