#include "response/comparison_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/program.h"
#include "core/prompts.h"
#include "core/screen_modes.h"
#include "response/comparison_axes.h"

namespace sv {

namespace {

// A limit's line, unlike the grid's dots and dashes.
constexpr std::uint16_t kDashDotted = 0xFE38;

// Nothing is printed in the last column: a glyph there would move the cursor
// on, and on the last row scroll the page.
constexpr int kLastColumn = 79;

// Where everything stands. The plot's edges run through the middle of text
// cells, so that each label of the vertical axis stands level with its grid line.
struct Layout {
  int cell_w = 8, cell_h = 16;
  double left = 0, right = 0, top = 0, bottom = 0;
  int top_row = 2;     // level with the top edge
  int bottom_row = 0;  // level with the bottom edge
  int steps = 1;       // rows between two grid lines: bottom_row - top_row over the intervals
};

// The pixel in the middle of a text cell's column or row (counted from 1).
int cellMiddle(int index, int size) {
  return (index - 1) * size + size / 2;
}

void printClipped(Program& program, int row, int col, const std::string& text) {
  if (col < 1 || col > kLastColumn) return;
  const std::string shown = text.substr(0, static_cast<size_t>(kLastColumn - col + 1));
  step(program, [&] { printAt(program, row, col, shown); });
}

// The column where a text centred on pixel x begins, kept on the screen.
int centredColumn(double x, size_t length, int cell_w) {
  const double start = x - static_cast<double>(length) * cell_w / 2;
  const int col = static_cast<int>(std::lround(start / cell_w)) + 1;
  return std::clamp(col, 1, std::max(1, kLastColumn + 1 - static_cast<int>(length)));
}

// The relative luminance of an sRGB colour.
double luminance(std::uint32_t rgb) {
  auto channel = [&](int shift) {
    const double c = static_cast<double>(rgb >> shift & 255) / 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

}  // namespace

double contrastRatio(std::uint32_t rgb1, std::uint32_t rgb2) {
  const double a = luminance(rgb1) + 0.05, b = luminance(rgb2) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

LinearAxis comparisonAxis(const ComparisonGraph& graph, int steps) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const ComparisonCurve& curve : graph.curves) {
    for (const std::optional<double>& v : curve.values) {
      if (!v) continue;
      low = std::min(low, *v);
      high = std::max(high, *v);
    }
  }
  if (low > high) low = high = 0;  // nothing computed: an empty graph around 0
  for (const LimitLine& limit : graph.limits) {
    low = std::min(low, limit.value);
    high = std::max(high, limit.value);
  }
  if (graph.axis == ValueAxis::LinearFromZero) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  if (graph.axis == ValueAxis::Degrees) return angleAxis(low, high, steps);
  LinearAxis axis = linearAxis(low, high, steps);
  if (graph.axis == ValueAxis::Level && axis.high - high < axis.step / 2) axis.high += axis.step;
  return axis;
}

std::vector<std::string> wrappedRows(const std::string& text, std::size_t width) {
  std::vector<std::string> rows;
  std::string rest = text;
  while (rest.size() > width && width > 0) {
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    std::string row = rest.substr(0, cut);
    rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    const size_t next = rest.find_first_not_of(' ', cut);
    rest = next == std::string::npos ? "" : rest.substr(next);
  }
  if (!rest.empty() || rows.empty()) rows.push_back(rest);
  return rows;
}

std::vector<int> comparisonColours(int plotColor, int graphColor, int graphBackground,
                                   std::size_t count) {
  const std::uint32_t background = egaPaletteRgb(graphBackground & 63);
  std::vector<int> candidates = {plotColor, 15, 12, 10, 11, 13, 14, 9, 7, 3, 5, 2, 6, 4, 1, 8};
  std::vector<int> colours;
  for (int c : candidates) {
    if (colours.size() == count) break;
    if (c < 1 || c > 15 || c == graphColor) continue;
    if (contrastRatio(dosColourRgb(c), background) < kCurveContrast) continue;
    if (std::find(colours.begin(), colours.end(), c) != colours.end()) continue;
    colours.push_back(c);
  }
  return colours;
}

void drawComparisonGraph(Program& program, const ComparisonGraph& graph) {
  const Settings& settings = program.settings;
  ScreenModel& screen = program.screen();
  const ScreenMode mode =
      settings.displayType == "EGA" ? ScreenMode::Color640x350 : ScreenMode::Color640x480;
  step(program, [&] { setScreenMode(program, mode); });
  step(program, [&] { setColors(program, settings.graphColor, settings.graphBackground); });
  const ModeInfo& info = modeInfo(mode);
  step(program, [&] { screen.setWindow(0, 0, info.width_px - 1, info.height_px - 1); });
  step(program, [&] { screen.clear(); });

  // Rows from the top: the quantity, the plot, the frequencies under it, the
  // frequency axis's name, a blank row, a legend row per curve.
  Layout at;
  at.cell_w = info.cell_width_px;
  at.cell_h = info.cell_height_px;
  // A legend row too long for the screen goes on in the next row, never cut.
  constexpr int kLegendColumn = 14;
  std::vector<std::vector<std::string>> legends;
  int legend_rows = 0;
  bool any_marked = false;
  for (const ComparisonCurve& curve : graph.curves) {
    const std::string text = curve.label + (curve.values.empty() ? " (not computed)" : "");
    legends.push_back(wrappedRows(text, kLastColumn - kLegendColumn + 1));
    legend_rows += static_cast<int>(legends.back().size());
    for (bool m : curve.marked) any_marked |= m;
  }
  const std::vector<std::string> mark_rows =
      any_marked ? wrappedRows("DOUBLED: " + graph.mark_legend, kLastColumn - kLegendColumn + 1)
                 : std::vector<std::string>{};
  legend_rows += static_cast<int>(mark_rows.size());
  const int lowest_bottom_row = info.text_rows - legend_rows - 3;
  const int rows = lowest_bottom_row - at.top_row;
  const LinearAxis axis = comparisonAxis(graph, std::clamp(rows / 3, 2, 8));
  const int intervals =
      std::max(1, static_cast<int>(std::lround((axis.high - axis.low) / axis.step)));
  at.steps = std::max(1, rows / intervals);
  at.bottom_row = at.top_row + intervals * at.steps;
  at.left = cellMiddle(9, at.cell_w);
  at.right = cellMiddle(76, at.cell_w);
  at.top = cellMiddle(at.top_row, at.cell_h);
  at.bottom = cellMiddle(at.bottom_row, at.cell_h);

  const double from_hz = graph.frequencies_hz.empty() ? 1 : graph.frequencies_hz.front();
  const double to_hz = graph.frequencies_hz.empty() ? 1 : graph.frequencies_hz.back();
  const double log_span = std::log(to_hz / from_hz);
  auto xOf = [&](double hz) {
    return log_span > 0 ? at.left + std::log(hz / from_hz) / log_span * (at.right - at.left)
                        : at.left;
  };
  auto yOf = [&](double value) {
    return at.top + (axis.high - value) / (axis.high - axis.low) * (at.bottom - at.top);
  };

  step(program, [&] { screen.rectangle(at.left, at.top, at.right, at.bottom); });
  const std::vector<AxisTick> frequencies = frequencyTicks(from_hz, to_hz);
  for (const AxisTick& tick : frequencies) {
    const double x = std::nearbyint(xOf(tick.value));
    if (x <= at.left || x >= at.right) continue;  // the frame's edge is there
    step(program, [&] { screen.line(x, at.top, x, at.bottom, kDottedLine); });
  }
  const std::vector<AxisTick> values = linearTicks(axis);
  for (size_t i = 0; i < values.size(); ++i) {
    const int row = at.bottom_row - static_cast<int>(i) * at.steps;
    const double y = cellMiddle(row, at.cell_h);
    if (y > at.top && y < at.bottom) {
      step(program, [&] { screen.line(at.left, y, at.right, y, kDashedLine); });
    }
    const std::string label = values[i].label.substr(0, 7);
    printClipped(program, row, 8 - static_cast<int>(label.size()), label);
  }

  // A blank before the quantity: no glyph touches the picture's edge.
  printClipped(program, 1, 2, graph.quantity);
  const int frequency_row = at.bottom_row + 1;
  int last_end = -1;
  for (const AxisTick& tick : frequencies) {
    if (tick.label.empty()) continue;
    const int col = centredColumn(xOf(tick.value), tick.label.size(), at.cell_w);
    if (col < last_end + 2) continue;  // a blank between two labels, or the later one goes
    printClipped(program, frequency_row, col, tick.label);
    last_end = col + static_cast<int>(tick.label.size()) - 1;
  }
  const std::string& name = graph.across;
  printClipped(program, frequency_row + 1,
               centredColumn((at.left + at.right) / 2, name.size(), at.cell_w), name);

  // Each limit a dash-dotted line in the frame's colour, its label over it at the right.
  for (const LimitLine& limit : graph.limits) {
    const double y = std::nearbyint(yOf(limit.value));
    if (y < at.top || y > at.bottom) continue;
    step(program, [&] { screen.line(at.left, y, at.right, y, kDashDotted); });
    const int row = std::max(1, static_cast<int>(std::floor(y / at.cell_h)));
    printClipped(program, row, 76 - static_cast<int>(limit.label.size()), limit.label);
  }

  const std::vector<int> colours = comparisonColours(settings.plotColor, settings.graphColor,
                                                     settings.graphBackground, graph.curves.size());
  int row = at.bottom_row + 4;
  for (size_t c = 0; c < graph.curves.size(); ++c) {
    const ComparisonCurve& curve = graph.curves[c];
    const int colour = c < colours.size() ? colours[c] : settings.plotColor;
    step(program, [&] { setColors(program, colour, settings.graphBackground); });
    // A line joins two computed points only: a failed figure leaves a gap.
    const size_t n = std::min(curve.values.size(), graph.frequencies_hz.size());
    auto isMarked = [&](size_t i) { return i < curve.marked.size() && curve.marked[i]; };
    for (size_t i = 0; i < n; ++i) {
      if (!curve.values[i]) continue;
      const double x = xOf(graph.frequencies_hz[i]);
      const double y = yOf(*curve.values[i]);
      const bool next = i + 1 < n && curve.values[i + 1];
      const bool previous = i > 0 && curve.values[i - 1];
      if (next) {
        const double x2 = xOf(graph.frequencies_hz[i + 1]);
        const double y2 = yOf(*curve.values[i + 1]);
        step(program, [&] { screen.line(x, y, x2, y2); });
      } else if (!previous) {
        step(program, [&] { screen.line(x, y, x, y); });  // a point alone
      }
    }
    // A marked stretch is doubled two pixels under the curve, after it, so
    // that the curve stays one line.
    for (size_t i = 0; i + 1 < n; ++i) {
      if (!curve.values[i] || !curve.values[i + 1] || !isMarked(i) || !isMarked(i + 1)) continue;
      const double x = xOf(graph.frequencies_hz[i]), y = yOf(*curve.values[i]);
      const double x2 = xOf(graph.frequencies_hz[i + 1]), y2 = yOf(*curve.values[i + 1]);
      if (std::max(y, y2) + 2 < at.bottom) {
        step(program, [&] { screen.line(x, y + 2, x2, y2 + 2); });
      }
    }
    // The legend's rows: a piece of the curve, and what it is.
    const std::vector<std::string>& legend = legends[c];
    if (!curve.values.empty()) {
      const double y = cellMiddle(row, at.cell_h);
      step(program, [&] { screen.line(8 * at.cell_w + 2, y, 12 * at.cell_w - 3, y); });
    }
    for (const std::string& text : legend) printClipped(program, row++, kLegendColumn, text);
  }
  step(program, [&] { setColors(program, settings.graphColor, settings.graphBackground); });
  for (const std::string& text : mark_rows) printClipped(program, row++, kLegendColumn, text);
  step(program, [&] { setColors(program, settings.graphColor, settings.graphBackground); });
}

}  // namespace sv
