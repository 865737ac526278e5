#include <algorithm>
#include <cmath>

#include "core/checked_math.h"
#include "core/program.h"
#include "core/prompts.h"
#include "response/response.h"

namespace sv {

namespace {

// The step of the frequency grid; a hand-edited settings file may hold anything.
int gridStep(const Program& program) {
  return std::clamp<int>(program.settings.plotResolution, 1, 20);
}

double clampLevel(double level) {
  if (level < -40) level = -40;
  if (level > 10) level = 10;
  return level;
}

double levelDb(double magnitude) {
  return 20 * lnChecked(magnitude) / std::log(10.0);
}

}  // namespace

void computeSealedResponse(Program& program) {
  endLines(program, 2);
  printLine(program, " calculating . . .");
  const double fc = program.design.systemResonance;
  const double qtc = program.design.qtc;
  const int s = gridStep(program);
  for (int f = 20; f <= 200; f += s) {
    step(program, [&] {
      const double x = divide(f, fc);
      const double x2 = x * x;
      const double magnitude =
          divide(x2, squareRoot(checked((x2 - 1) * (x2 - 1) + divide(x, qtc) * divide(x, qtc))));
      program.responseDb[static_cast<size_t>(f)] = clampLevel(levelDb(magnitude));
    });
  }
}

void computeVentedResponse(Program& program) {
  endLines(program, 2);
  printLine(program, " calculating . . . .");
  const double fs = program.driver.fs;
  const double qts = program.driver.qts;
  const double vas = program.driver.vas;
  const double fb = program.design.tuningFrequency;
  const double vb = program.design.boxVolume;
  const int s = gridStep(program);
  // Each coefficient is a step of its own: one that fails stays 0.
  double a = 0, b = 0, c = 0, d = 0;
  step(program, [&] { a = checked(divide(fb * fb, fs * fs)); });
  step(program, [&] { b = checked(divide(a, qts) + divide(fb, 7 * fs)); });
  step(program, [&] { c = checked((a + 1) + divide(fb, 7 * fs * qts) + divide(vas, vb)); });
  step(program, [&] { d = checked(divide(1, qts) + divide(fb, 7 * fs)); });
  for (int f = 20; f <= 200; f += s) {
    step(program, [&] {
      const double fn = divide(f, fs);
      const double fn2 = fn * fn;
      const double fn3 = fn2 * fn;
      const double fn4 = fn3 * fn;
      const double p = checked((fn4 - c * fn2 + a) * (fn4 - c * fn2 + a));
      const double q = checked((b * fn - d * fn3) * (b * fn - d * fn3));
      const double magnitude = divide(fn4, power(p + q, 0.5));
      program.responseDb[static_cast<size_t>(f)] = clampLevel(levelDb(magnitude));
    });
  }
}

float ventedDeviationDb(double qts, double vas, double vb) {
  const double ratio = power(divide(vas, vb), static_cast<double>(0.3f));
  return static_cast<float>(20 * log10Checked(divide(qts * ratio, static_cast<double>(0.4f))));
}

float sealedResonance(double qtc, double fs, double qts) {
  return static_cast<float>(divide(fs * qtc, qts));
}

}  // namespace sv
