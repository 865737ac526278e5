#pragma once

#include <array>
#include <complex>
#include <vector>

// A chain of analogue filters in front of a driver, as sections of at most
// second order (filters.h makes them), and its effect at one frequency.

namespace sv::model {

struct FilterSection {
  double f0 = 1;                       // hertz: the scale of u
  std::array<double, 3> num{1, 0, 0};  // n0 + n1 u + n2 u^2
  std::array<double, 3> den{1, 0, 0};  // d0 + d1 u + d2 u^2
};

using FilterChain = std::vector<FilterSection>;

struct ChainPoint {
  std::complex<double> gain{1, 0};
  double phaseRad = 0;    // continuous along the frequency axis
  double groupDelay = 0;  // seconds
};

}  // namespace sv::model
