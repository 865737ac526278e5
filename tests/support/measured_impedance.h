#pragma once

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/air.h"
#include "model/impedance_curve.h"
#include "model/loudspeaker.h"

// Impedance curves as a measurement would give them, drawn by the physical
// model with noise of a fixed seed, for the fit's tests and benchmark.

namespace sv::test {

// A 6.5 inch woofer with a plain voice coil inductance.
inline model::DriverParameters fittedWoofer() {
  model::DriverParameters d;
  d.fs = 32;
  d.qms = 4.5;
  d.qes = 0.38;
  d.vas = 0.060;
  d.re = 5.6;
  d.le = 0.9e-3;
  d.sd = model::pistonArea(0.165);
  return d;
}

inline std::vector<double> logSpacedHz(double from, double to, int n) {
  std::vector<double> f;
  f.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) f.push_back(from * std::pow(to / from, i / (n - 1.0)));
  return f;
}

// Gaussian numbers from a generator of fixed seed, by Box and Muller, so that
// every standard library gives the same curve.
struct Noise {
  std::mt19937 bits{20261224};
  double uniform() { return (static_cast<double>(bits()) + 0.5) / 4294967296.0; }
  double gaussian() {
    return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * model::kPi * uniform());
  }
};

// The speaker's impedance at 500 points from 5 hertz to 2 kilohertz, the
// magnitude 1% off at random and the phase 0.01 radian (1% across it).
inline model::ImpedanceCurve measuredImpedance(const model::Loudspeaker& speaker, bool phase,
                                               Noise& noise) {
  model::ImpedanceCurve c;
  c.has_phase = phase;
  for (const model::SystemPoint& p : speaker.solve(logSpacedHz(5, 2000, 500))) {
    model::ImpedanceSample s;
    s.frequency_hz = p.frequency;
    s.ohms = model::impedanceOhms(p) * (1 + 0.01 * noise.gaussian());
    s.phase_deg =
        phase ? model::impedancePhaseDeg(p) + 0.01 * noise.gaussian() * 180 / model::kPi : 0;
    c.samples.push_back(s);
  }
  return c;
}

// The curve as a ZMA file's text, every figure to 9 digits.
inline std::string zmaText(const model::ImpedanceCurve& c) {
  std::string text = "* a measured curve\n";
  char line[96];
  for (const model::ImpedanceSample& s : c.samples) {
    if (c.has_phase) {
      std::snprintf(line, sizeof line, "%.9g\t%.9g\t%.9g\n", s.frequency_hz, s.ohms, s.phase_deg);
    } else {
      std::snprintf(line, sizeof line, "%.9g\t%.9g\n", s.frequency_hz, s.ohms);
    }
    text += line;
  }
  return text;
}

}  // namespace sv::test
