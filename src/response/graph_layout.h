#pragma once

#include <string>
#include <vector>

#include "core/records.h"

// Where the response graph draws, in its logical coordinates: x to the right,
// y downward, whatever the screen it is stretched over.

namespace sv {

// The plot area: 20 to 200 hertz over x, +10 to -40 dB over y.
inline constexpr double kPlotLeft = 150;
inline constexpr double kPlotTop = 50;
inline constexpr double kPlotRight = 850;
inline constexpr double kPlotBottom = 550;

// From (x1, y1) to (x2, y2).
struct GraphLine {
  double x1 = 0, y1 = 0;
  double x2 = 0, y2 = 0;
};

// The dotted lines of 20, 40, ..., 180 Hz, from the top edge to the bottom edge.
std::vector<GraphLine> frequencyGridLines();
// The dashed lines of 0, -10, ..., -40 dB, from the left edge to the right edge.
std::vector<GraphLine> levelGridLines();
// The curve: one segment from each point of the response grid to the next.
// A frequency stands on a logarithmic axis, 20 Hz at 150 and one decade over
// 700 units, rounded to a whole unit (freqAxisFactor is the start-up value
// 0.05); a level at 150 - 10 x dB, not rounded.
std::vector<GraphLine> curveSegments(const ResponseTable& levels, int plotResolution,
                                     double freqAxisFactor);

// A design figure beside the graph: rounded to two decimals in the plain
// format, then its unit; 6 when the value is too large to round.
std::string graphFigureText(double value, const char* unit);

}  // namespace sv
