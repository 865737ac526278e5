#include "response/response_table.h"

#include <algorithm>
#include <cmath>

#include "core/checked_math.h"

namespace sv {

namespace {

constexpr int kFirstHz = 20;
constexpr int kLastHz = 200;

double clampLevelDb(double level_db) {
  if (level_db < -40) level_db = -40;
  if (level_db > 10) level_db = 10;
  return level_db;
}

double levelDb(double magnitude) {
  return clampLevelDb(20 * lnChecked(magnitude) / std::log(10.0));
}

}  // namespace

std::vector<int> responseGrid(int plotResolution) {
  const int s = std::clamp(plotResolution, 1, 20);
  std::vector<int> grid;
  for (int f = kFirstHz; f <= kLastHz; f += s) grid.push_back(f);
  return grid;
}

double sealedLevelDb(int frequency_hz, double fc, double qtc) {
  const double x = divide(frequency_hz, fc);
  const double x2 = x * x;
  const double magnitude =
      divide(x2, squareRoot(checked((x2 - 1) * (x2 - 1) + divide(x, qtc) * divide(x, qtc))));
  return levelDb(magnitude);
}

double ventedCoefficientA(double fb, double fs) {
  return checked(divide(fb * fb, fs * fs));
}

double ventedCoefficientB(double a, double qts, double fb, double fs) {
  return checked(divide(a, qts) + divide(fb, 7 * fs));
}

double ventedCoefficientC(double a, double qts, double vas, double vb, double fb, double fs) {
  return checked((a + 1) + divide(fb, 7 * fs * qts) + divide(vas, vb));
}

double ventedCoefficientD(double qts, double fb, double fs) {
  return checked(divide(1, qts) + divide(fb, 7 * fs));
}

double ventedLevelDb(int frequency_hz, double fs, const VentedCoefficients& k) {
  const double fn = divide(frequency_hz, fs);
  const double fn2 = fn * fn;
  const double fn3 = fn2 * fn;
  const double fn4 = fn3 * fn;
  const double p = checked((fn4 - k.c * fn2 + k.a) * (fn4 - k.c * fn2 + k.a));
  const double q = checked((k.b * fn - k.d * fn3) * (k.b * fn - k.d * fn3));
  const double magnitude = divide(fn4, power(p + q, 0.5));
  return levelDb(magnitude);
}

float ventedDeviationDb(double qts, double vas, double vb) {
  const double ratio = power(divide(vas, vb), static_cast<double>(0.3f));
  return static_cast<float>(20 * log10Checked(divide(qts * ratio, static_cast<double>(0.4f))));
}

float sealedResonance(double qtc, double fs, double qts) {
  return static_cast<float>(divide(fs * qtc, qts));
}

}  // namespace sv
