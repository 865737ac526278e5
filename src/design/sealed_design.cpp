#include <optional>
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

constexpr const char* kTitle = "SEALED ENCLOSURE DESIGN";

// The figures of this visit's design. One that a failed step left uncomputed
// stays empty: its row is shown blank and its field is cleared, so no figure
// of an earlier design passes for this one's.
struct SealedFigures {
  std::optional<double> boxVolume;
  std::optional<double> qtc;
  std::optional<double> alpha;
  std::optional<double> systemResonance;
  std::optional<double> sealedF3;

  bool complete() const { return boxVolume && qtc && alpha && systemResonance && sealedF3; }
};

void publish(CurrentDesign& design, const SealedFigures& figures) {
  design.boxVolume = figures.boxVolume.value_or(0);
  design.qtc = figures.qtc.value_or(0);
  design.alpha = figures.alpha.value_or(0);
  design.systemResonance = figures.systemResonance.value_or(0);
  design.sealedF3 = figures.sealedF3.value_or(0);
}

// The -3 dB point of a second-order high-pass of resonance fc and Q qtc.
double cornerFrequency(double fc, double qtc) {
  const double a = divide(1, qtc * qtc) - 2;
  return checked(fc * squareRoot((a + squareRoot(checked(a * a + 4))) / 2));
}

void designFromQtc(Program& program, SealedFigures& figures) {
  const DriverRecord& driver = program.driver;
  step(program, [&] {
    const double ratio = divide(*figures.qtc, driver.qts);
    figures.boxVolume = divide(driver.vas, checked(ratio * ratio) - 1);
  });
  if (figures.boxVolume) {
    step(program, [&] { figures.alpha = divide(driver.vas, *figures.boxVolume); });
  }
  if (figures.alpha) {
    step(program,
         [&] { figures.systemResonance = checked(driver.fs * squareRoot(1 + *figures.alpha)); });
  }
  if (figures.systemResonance) {
    step(program,
         [&] { figures.sealedF3 = cornerFrequency(*figures.systemResonance, *figures.qtc); });
  }
}

// Works back from a new volume to alpha, the resonance, the Q and the -3 dB point.
void resize(Program& program, SealedFigures& figures) {
  const DriverRecord& driver = program.driver;
  figures.alpha.reset();
  figures.systemResonance.reset();
  figures.qtc.reset();
  figures.sealedF3.reset();
  step(program, [&] { figures.alpha = divide(driver.vas, *figures.boxVolume); });
  if (figures.alpha) {
    step(program,
         [&] { figures.systemResonance = checked(driver.fs * squareRoot(1 + *figures.alpha)); });
  }
  if (figures.systemResonance) {
    step(program, [&] { figures.qtc = divide(driver.qts * *figures.systemResonance, driver.fs); });
  }
  if (figures.qtc) {
    step(program,
         [&] { figures.sealedF3 = cornerFrequency(*figures.systemResonance, *figures.qtc); });
  }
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
  std::optional<double> resonance;
  if (figures.qtc) {
    step(program, [&] { resonance = sealedResonance(*figures.qtc, driver.fs, driver.qts); });
  }
  printFigure(program, " Resonant frequency    = ###.### hertz", resonance);
}

}  // namespace

void SealedDesign(Program& program) {
  CurrentDesign& design = program.design;
  clearScreen(program);
  printLineAt(program, 3, 28, kTitle);
  design.designType = kSealed;
  endLines(program, 3);
  enterDriverData(program);
  design.qtc = promptNumber(program, "Enter target Qtc value from Qts to 5.0", 0.9f,
                            static_cast<float>(program.driver.qts) + 0.01f, 5.0f);

  SealedFigures figures;
  figures.qtc = design.qtc;
  designFromQtc(program, figures);
  publish(design, figures);

  for (;;) {
    showResults(program, figures);
    endLines(program, 3);
    printLine(program, " Do you wish to resize the enclosure? (Y/N)");
    if (isKey(waitForKey(program), 'Y')) {
      promptField(program, "Enter the new enclosure volume", design.boxVolume, 0.01f, 1000000.0f);
      figures.boxVolume = design.boxVolume;
      resize(program, figures);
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
