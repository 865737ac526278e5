#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/png_encode.h"
#include "platform/vector_picture.h"
#include "response/comparison_axes.h"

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
  Level,           // whole steps with at least half a step above the highest value: a level
                   // curve never runs along the top of the frame
};

struct ComparisonCurve {
  std::string label;  // the legend's text
  // At each frequency of the graph; empty where its figure failed. No values
  // at all: the design has no curve, and the legend says so.
  std::vector<std::optional<double>> values;
  // Where a second cause governs the value (the excursion limiting the
  // maximum SPL): at each frequency, marked on the curve; empty: nowhere.
  std::vector<bool> marked = {};
};

// A limit drawn across the graph as a labelled line: an excursion's limit.
struct LimitLine {
  double value = 0;
  std::string label;
};

struct ComparisonGraph {
  std::vector<double> frequencies_hz;  // ascending, from the left edge to the right
  std::string quantity;                // the vertical axis and its unit: "LEVEL (dB)"
  // The horizontal axis's name: a graph of another quantity on a logarithmic
  // axis (volumes) names it here.
  std::string across = "FREQUENCY (Hz)";
  ValueAxis axis = ValueAxis::Linear;
  std::vector<ComparisonCurve> curves;
  std::vector<LimitLine> limits;
  std::string title;        // above the graph where the style has room for one
  std::string mark_legend;  // what a marked part of a curve means
};

// Each design takes a colour and a legend row of its own.
inline constexpr std::size_t kMaxComparedDesigns = 6;
// Points of a curve: one to each pixel column of the plot area.
inline constexpr int kComparisonPoints = 537;

// The contrast ratio of two colours, 1 to 21: their relative luminances,
// each plus 0.05, the lighter over the darker.
double contrastRatio(std::uint32_t rgb1, std::uint32_t rgb2);
// What a curve keeps against its background, at the least.
inline constexpr double kCurveContrast = 3.0;

// The colours of the curves in order: the plot colour, then bright ones; never
// the frame's colour nor one of less than kCurveContrast against the background.
std::vector<int> comparisonColours(int plotColor, int graphColor, int graphBackground,
                                   std::size_t count);

// The value axis of a graph over `steps` intervals or about that, room for
// its values and limits.
LinearAxis comparisonAxis(const ComparisonGraph& graph, int steps);

// A legend's text in rows of at most `width` characters, broken at blanks;
// a word longer than a row is broken where the row ends.
std::vector<std::string> wrappedRows(const std::string& text, std::size_t width);

// Draws the graph on the colour screen of the display type (EGA, or else VGA)
// in the graph colours of the settings: frame, grid and labels in graphColor on
// graphBackground, each curve and its legend row in a colour of its own.
void drawComparisonGraph(Program& program, const ComparisonGraph& graph);

// The print style: black on white, anti-aliased lines, real fonts, a title,
// axis titles, a minor grid and a legend box, each curve in a colour a
// colour-blind reader tells apart and a line style of its own, so that it
// reads in greyscale too.
struct PrintStyle {
  int width_px = 1200, height_px = 800;  // of the PNG; an SVG or a PDF the same at `dpi`
  double dpi = 96;
  double line_width_pt = 1.5;  // the curves'
  PictureFormat format = PictureFormat::Png;
  int png_level = kPlotPngLevel;  // zlib's
};
// Colours and dashes (in line widths; none: solid) of the print style's curves in order.
struct PrintPen {
  std::uint32_t rgb;
  std::vector<double> dashes;
};
const std::vector<PrintPen>& printPens();
// The file of the graph drawn in the print style.
std::string printComparisonGraph(const ComparisonGraph& graph, const PrintStyle& style);

}  // namespace sv
