#pragma once

#include <string>
#include <vector>

// The axes of a graph of several designs over any range: a logarithmic
// frequency axis, and a linear axis for the quantity shown, both with ticks a
// person reads at a glance.

namespace sv {

struct AxisTick {
  double value = 0;
  std::string label;  // empty for a grid line without a label
};

// A grid line at each whole multiple 1 ... 9 of a power of ten in the range
// (only 1, 2 and 5 over more than four decades), labelled at 1, 2 and 5 times
// the powers of ten; at 1, 2, 3, 4, 5, 6 and 8 times them over one and a half
// decades or less, at the powers of ten alone over more than three. A range
// with fewer than two labels gets its ends labelled. Thousands read "1k", "2k".
// Nothing when to_hz is not above from_hz or from_hz is not above 0.
std::vector<AxisTick> frequencyTicks(double from_hz, double to_hz);

// From low to high in steps of step.
struct LinearAxis {
  double low = 0;
  double high = 0;
  double step = 0;
};
// low ... high widened to whole steps of 1, 2 or 5 times a power of ten, about
// `steps` of them; a flat range is widened around its value first.
LinearAxis linearAxis(double low, double high, int steps);
// The same for degrees, in steps of 15, 30, 45, 90 or 180 while they do.
LinearAxis angleAxis(double low, double high, int steps);
// A labelled tick at each step, the label with as many decimals as the step needs.
std::vector<AxisTick> linearTicks(const LinearAxis& axis);

}  // namespace sv
