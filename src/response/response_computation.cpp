#include "core/figure.h"
#include "core/prompts.h"
#include "response/response_table.h"
#include "response/screens.h"

namespace sv {

namespace {

void printProgressLine(Program& program, const char* text) {
  endLines(program, 2);
  printLine(program, text);
}

// A point whose step failed keeps the level the table held.
void store(Program& program, int frequency_hz, const Figure& level_db) {
  if (level_db) program.responseDb[static_cast<size_t>(frequency_hz)] = *level_db;
}

}  // namespace

void computeSealedResponse(Program& program) {
  printProgressLine(program, " calculating . . .");
  const double fc = program.design.systemResonance;
  const double qtc = program.design.qtc;
  for (int f : responseGrid(program.settings.plotResolution)) {
    store(program, f, compute(program, [&] { return sealedLevelDb(f, fc, qtc); }));
  }
}

void computeVentedResponse(Program& program) {
  printProgressLine(program, " calculating . . . .");
  const double fs = program.driver.fs;
  const double qts = program.driver.qts;
  const double vas = program.driver.vas;
  const double fb = program.design.tuningFrequency;
  const double vb = program.design.boxVolume;
  const std::vector<int> grid = responseGrid(program.settings.plotResolution);

  const Figure a = compute(program, [&] { return ventedCoefficientA(fb, fs); });
  Figure b, c;
  if (known(a)) b = compute(program, [&] { return ventedCoefficientB(*a, qts, fb, fs); });
  if (known(a)) c = compute(program, [&] { return ventedCoefficientC(*a, qts, vas, vb, fb, fs); });
  const Figure d = compute(program, [&] { return ventedCoefficientD(qts, fb, fs); });
  // Without all four there is no curve of this design to compute.
  if (!known(a, b, c, d)) return;

  const VentedCoefficients k{*a, *b, *c, *d};
  for (int f : grid) {
    store(program, f, compute(program, [&] { return ventedLevelDb(f, fs, k); }));
  }
}

}  // namespace sv
