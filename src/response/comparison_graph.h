#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Several designs on one graph over any frequency range: the curves the
// command line compares, drawn once on the screen model, so that a PNG of its
// pixels, an SVG of its drawing and the terminal all show one picture.

namespace sv {

struct Program;

// How the vertical axis is divided.
enum class ValueAxis {
  Linear,          // whole nice steps around the values
  LinearFromZero,  // the same with 0 in the range: delays, excursions
  Degrees,         // steps of 15 to 180 degrees
};

struct ComparisonCurve {
  std::string label;  // the legend's text
  // At each frequency of the graph; empty where its figure failed. No values
  // at all: the design has no curve, and the legend says so.
  std::vector<std::optional<double>> values;
};

struct ComparisonGraph {
  std::vector<double> frequencies_hz;  // ascending, from the left edge to the right
  std::string quantity;                // the vertical axis and its unit: "LEVEL (dB)"
  ValueAxis axis = ValueAxis::Linear;
  std::vector<ComparisonCurve> curves;
};

// Each design takes a colour and a legend row of its own.
inline constexpr std::size_t kMaxComparedDesigns = 6;
// Points of a curve: one to each pixel column of the plot area.
inline constexpr int kComparisonPoints = 537;

// The colours of the curves in order: the plot colour, then bright ones; never
// the frame's colour nor one that looks like the background.
std::vector<int> comparisonColours(int plotColor, int graphColor, int graphBackground,
                                   std::size_t count);

// Draws the graph on the colour screen of the display type (EGA, or else VGA)
// in the graph colours of the settings: frame, grid and labels in graphColor on
// graphBackground, each curve and its legend row in a colour of its own.
void drawComparisonGraph(Program& program, const ComparisonGraph& graph);

}  // namespace sv
