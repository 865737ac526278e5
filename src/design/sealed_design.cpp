#include "core/figure.h"
#include "core/program.h"
#include "core/prompts.h"
#include "design/driver_entry.h"
#include "design/screens.h"
#include "design/sealed_box.h"
#include "response/response_table.h"
#include "response/screens.h"

namespace sv {

namespace {

constexpr const char* kTitle = "SEALED ENCLOSURE DESIGN";

// The figures of this visit's design. One that a failed step left uncomputed
// stays empty: its row is shown blank and its field is cleared, so no figure
// of an earlier design passes for this one's.
struct SealedFigures {
  Figure boxVolume;
  Figure qtc;
  Figure alpha;
  Figure systemResonance;
  Figure sealedF3;

  bool complete() const { return known(boxVolume, qtc, alpha, systemResonance, sealedF3); }
};

void publish(CurrentDesign& design, const SealedFigures& figures) {
  design.boxVolume = figures.boxVolume.value_or(0);
  design.qtc = figures.qtc.value_or(0);
  design.alpha = figures.alpha.value_or(0);
  design.systemResonance = figures.systemResonance.value_or(0);
  design.sealedF3 = figures.sealedF3.value_or(0);
}

// From alpha on, a design from Qtc and a resize go the same way; a figure
// whose input is empty is not computed.
void alphaAndResonance(Program& program, SealedFigures& figures) {
  const DriverRecord& driver = program.driver;
  if (known(figures.boxVolume)) {
    figures.alpha =
        compute(program, [&] { return complianceRatio(driver.vas, *figures.boxVolume); });
  }
  if (known(figures.alpha)) {
    figures.systemResonance =
        compute(program, [&] { return sealedSystemResonance(driver.fs, *figures.alpha); });
  }
}

void threeDbPoint(Program& program, SealedFigures& figures) {
  if (known(figures.systemResonance, figures.qtc)) {
    figures.sealedF3 =
        compute(program, [&] { return cornerFrequency(*figures.systemResonance, *figures.qtc); });
  }
}

SealedFigures designFromQtc(Program& program, double qtc) {
  const DriverRecord& driver = program.driver;
  SealedFigures figures;
  figures.qtc = qtc;
  figures.boxVolume =
      compute(program, [&] { return sealedBoxVolume(qtc, driver.qts, driver.vas); });
  alphaAndResonance(program, figures);
  threeDbPoint(program, figures);
  return figures;
}

// Works back from a new volume to alpha, the resonance, the Q and the -3 dB point.
SealedFigures resize(Program& program, double boxVolume) {
  const DriverRecord& driver = program.driver;
  SealedFigures figures;
  figures.boxVolume = boxVolume;
  alphaAndResonance(program, figures);
  if (known(figures.systemResonance)) {
    figures.qtc = compute(
        program, [&] { return resizedQtc(driver.qts, *figures.systemResonance, driver.fs); });
  }
  threeDbPoint(program, figures);
  return figures;
}

void showResults(Program& program, const SealedFigures& figures) {
  const DriverRecord& driver = program.driver;
  clearScreen(program);
  printLineAt(program, 3, 28, kTitle);
  endLines(program, 3);
  printDriverFigures(program);
  endLines(program, 1);
  printFigure(program, " Enclosure volume      =  ##.### cubic feet", figures.boxVolume);
  printFigure(program, " System is down 3 dB   @ ###.### hertz", figures.sealedF3);
  printFigure(program, " System Q (Qtc)        =  ##.###", figures.qtc,
              " (typically between 0.577 AND 1.2)");
  printFigure(program, " Alpha                 =  ##.###", figures.alpha,
              " (typically between 3.0 and 10)");
  Figure resonance;
  if (known(figures.qtc)) {
    resonance =
        compute(program, [&] { return sealedResonance(*figures.qtc, driver.fs, driver.qts); });
  }
  printFigure(program, " Resonant frequency    = ###.### hertz", resonance);
}

}  // namespace

void SealedDesign(Program& program) {
  CurrentDesign& design = program.design;
  enterDesignDriver(program, 28, kTitle, kSealed);
  design.qtc = promptNumber(program, "Enter target Qtc value from Qts to 5.0", 0.9f,
                            static_cast<float>(program.driver.qts) + 0.01f, 5.0f);

  SealedFigures figures = designFromQtc(program, design.qtc);
  publish(design, figures);

  for (;;) {
    showResults(program, figures);
    endLines(program, 3);
    printLine(program, " Do you wish to resize the enclosure? (Y/N)");
    if (isKey(waitForKey(program), 'Y')) {
      promptField(program, "Enter the new enclosure volume", design.boxVolume, 0.01f, 1000000.0f);
      figures = resize(program, design.boxVolume);
      publish(design, figures);
      continue;
    }
    printLine(program, " Do you want a printout of this data? (Y/N)");
    if (isKey(waitForKey(program), 'Y')) printDesign(program);
    printLine(program, " Do you wish to display the response curve? (Y/N)");
    if (!isKey(waitForKey(program), 'Y')) return;
    // A design with figures left uncomputed has no curve of its own to show.
    if (figures.complete()) {
      computeSealedResponse(program);
      showResponseGraph(program);
    }
  }
}

}  // namespace sv
