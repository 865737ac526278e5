#include <algorithm>
#include <cmath>

#include "response/comparison_graph.h"

// The print style of a comparison graph: laid out in points from the text it
// holds, so that any size and resolution keeps the same proportions of type.

namespace sv {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kMajorGrid = 0xB4B4B4;
constexpr std::uint32_t kMinorGrid = 0xE4E4E4;
constexpr std::uint32_t kLimit = 0x505050;

// Type sizes in points.
constexpr double kTitlePt = 14, kAxisTitlePt = 11, kTickPt = 9, kLegendPt = 9;

// The legend's text in rows no wider than `width`, broken at blanks.
std::vector<std::string> fittedRows(VectorPicture& picture, const std::string& text, double size,
                                    double width) {
  std::vector<std::string> rows;
  std::string row;
  size_t at = 0;
  while (at < text.size()) {
    // The blanks before a word go with it: the legend's double blanks stay.
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string longer = row + text.substr(at, end - at);
    if (!row.empty() && picture.textWidth(longer, size) > width) {
      rows.push_back(row);
      row = text.substr(start, end - start);
    } else {
      row = row.empty() ? text.substr(start, end - start) : longer;
    }
    at = end;
  }
  if (!row.empty() || rows.empty()) rows.push_back(row);
  return rows;
}

}  // namespace

const std::vector<PrintPen>& printPens() {
  // From the Okabe-Ito palette, in an order of greys that differ when printed
  // without colour, each with a dash pattern of its own.
  static const std::vector<PrintPen> pens = {
      {0x000000, {}},         {0xD55E00, {6, 3}},
      {0x0072B2, {1.5, 2.5}}, {0x009E73, {8, 3, 1.5, 3}},
      {0xCC79A7, {12, 4}},    {0xE69F00, {6, 2.5, 1.5, 2.5, 1.5, 2.5}},
  };
  return pens;
}

std::string printComparisonGraph(const ComparisonGraph& graph, const PrintStyle& style) {
  VectorPicture picture(style.format, style.width_px, style.height_px, style.dpi);
  const double pt = picture.unitsPerPoint();
  const double w = style.width_px, h = style.height_px;
  const double margin = 12 * pt;
  const double title_size = kTitlePt * pt, axis_size = kAxisTitlePt * pt, tick_size = kTickPt * pt,
               legend_size = kLegendPt * pt;
  const double line_width = style.line_width_pt * pt;
  picture.fillRectangle(0, 0, w, h, kWhite);

  // The legend box at the foot, across the plot: a sample of each line and its text.
  const double sample = 30 * pt, gap = 6 * pt;
  const double legend_line = legend_size * 1.35;
  const double legend_text_width = w - 2 * margin - 2 * gap - sample - gap;
  std::vector<std::vector<std::string>> legends;
  size_t legend_rows = 0;
  bool any_marked = false;
  for (const ComparisonCurve& curve : graph.curves) {
    const std::string text = curve.label + (curve.values.empty() ? " (not computed)" : "");
    legends.push_back(fittedRows(picture, text, legend_size, legend_text_width));
    legend_rows += legends.back().size();
    for (bool m : curve.marked) any_marked |= m;
  }
  std::vector<std::string> mark_rows;
  if (any_marked)
    mark_rows = fittedRows(picture, graph.mark_legend, legend_size, legend_text_width);
  legend_rows += mark_rows.size();
  const double legend_h = static_cast<double>(legend_rows) * legend_line + 2 * gap;

  // Rows from the top: the title, the plot, its tick labels, the axis title, the legend.
  double top = margin;
  if (!graph.title.empty()) top += title_size * 1.4;
  const double tick_h = tick_size * 1.3;
  const double bottom = h - margin - legend_h - gap * 2 - axis_size * 1.3 - tick_h - 4 * pt;
  const double plot_top = top + tick_size / 2;

  // The value axis: about one grid line to each 40 points of height.
  const int steps = std::clamp(static_cast<int>((bottom - plot_top) / (40 * pt)), 2, 12);
  const LinearAxis axis = comparisonAxis(graph, steps);
  const std::vector<AxisTick> values = linearTicks(axis);
  double label_w = 0;
  for (const AxisTick& t : values)
    label_w = std::max(label_w, picture.textWidth(t.label, tick_size));
  const double left = margin + axis_size * 1.4 + label_w + 5 * pt;
  const double right = w - margin - 6 * pt;

  const double from_hz = graph.frequencies_hz.empty() ? 1 : graph.frequencies_hz.front();
  const double to_hz = graph.frequencies_hz.empty() ? 1 : graph.frequencies_hz.back();
  const double log_span = std::log(to_hz / from_hz);
  auto xOf = [&](double hz) {
    return log_span > 0 ? left + std::log(hz / from_hz) / log_span * (right - left) : left;
  };
  auto yOf = [&](double v) {
    return plot_top + (axis.high - v) / (axis.high - axis.low) * (bottom - plot_top);
  };

  // The grid: minor lines first, the major ones over them.
  const std::vector<AxisTick> frequencies = frequencyTicks(from_hz, to_hz);
  const double grid_w = 0.5 * pt;
  for (const AxisTick& t : frequencies) {
    const double x = xOf(t.value);
    if (x <= left || x >= right) continue;
    picture.polyline({{x, plot_top}, {x, bottom}}, t.label.empty() ? kMinorGrid : kMajorGrid,
                     grid_w);
  }
  // Minor steps: fifths of a step of 1 or 5, quarters of a step of 2 (or of degrees, thirds).
  const double mantissa = axis.step / std::pow(10.0, std::floor(std::log10(axis.step)));
  const int parts = graph.axis == ValueAxis::Degrees ? 3 : std::lround(mantissa) == 2 ? 4 : 5;
  const double minor = axis.step / parts;
  for (double v = axis.low + minor; v < axis.high - minor / 2; v += minor) {
    const bool major = std::fabs(std::remainder(v - axis.low, axis.step)) < minor / 2;
    picture.polyline({{left, yOf(v)}, {right, yOf(v)}}, major ? kMajorGrid : kMinorGrid, grid_w);
  }
  picture.strokeRectangle(left, plot_top, right - left, bottom - plot_top, kBlack, 0.8 * pt);

  // The tick labels: the values at the left, the frequencies under the plot, none crowding another.
  for (const AxisTick& t : values) {
    picture.text(left - 4 * pt, yOf(t.value) + tick_size * 0.35, t.label, tick_size, kBlack,
                 TextAnchor::End);
  }
  double last_end = -1e9;
  for (const AxisTick& t : frequencies) {
    if (t.label.empty()) continue;
    const double x = xOf(t.value);
    const double half = picture.textWidth(t.label, tick_size) / 2;
    if (x - half < last_end + 4 * pt) continue;
    picture.text(x, bottom + 3 * pt + tick_size, t.label, tick_size, kBlack, TextAnchor::Middle);
    last_end = x + half;
  }
  const double axis_title_y = bottom + 3 * pt + tick_h + axis_size * 1.1;
  picture.text((left + right) / 2, axis_title_y, graph.across, axis_size, kBlack,
               TextAnchor::Middle);
  picture.text(margin + axis_size, (plot_top + bottom) / 2, graph.quantity, axis_size, kBlack,
               TextAnchor::Middle, false, false);
  if (!graph.title.empty()) {
    picture.text(w / 2, margin + title_size, graph.title, title_size, kBlack, TextAnchor::Middle,
                 true);
  }

  // The limits and the curves, inside the frame only.
  picture.clip(left, plot_top, right - left, bottom - plot_top);
  for (const LimitLine& limit : graph.limits) {
    const double y = yOf(limit.value);
    picture.polyline({{left, y}, {right, y}}, kLimit, 1.0 * pt, {8 * pt, 3 * pt, 2 * pt, 3 * pt});
    picture.text(right - 4 * pt, y - 3 * pt, limit.label, tick_size, kLimit, TextAnchor::End);
  }
  const std::vector<PrintPen>& pens = printPens();
  for (size_t c = 0; c < graph.curves.size(); ++c) {
    const ComparisonCurve& curve = graph.curves[c];
    const PrintPen& pen = pens[c % pens.size()];
    std::vector<double> dashes;
    for (double d : pen.dashes) dashes.push_back(d * line_width);
    const size_t n = std::min(curve.values.size(), graph.frequencies_hz.size());
    // Each run of computed points is one line; a marked run gets a band under it.
    std::vector<PicturePoint> run, band;
    auto flushBand = [&] {
      if (band.size() > 1) picture.polyline(band, pen.rgb, line_width * 5, {}, 0.25);
      band.clear();
    };
    auto flushRun = [&] {
      picture.polyline(run, pen.rgb, line_width, dashes);
      run.clear();
    };
    for (size_t i = 0; i < n; ++i) {
      if (!curve.values[i]) {
        flushBand();
        flushRun();
        continue;
      }
      const PicturePoint p{xOf(graph.frequencies_hz[i]), yOf(*curve.values[i])};
      run.push_back(p);
      if (i < curve.marked.size() && curve.marked[i]) {
        band.push_back(p);
      } else {
        flushBand();
      }
    }
    flushBand();
    flushRun();
  }
  picture.unclip();

  // The legend box.
  const double box_top = h - margin - legend_h;
  picture.fillRectangle(margin, box_top, w - 2 * margin, legend_h, kWhite);
  picture.strokeRectangle(margin, box_top, w - 2 * margin, legend_h, kBlack, 0.6 * pt);
  double y = box_top + gap;
  const double text_x = margin + gap + sample + gap;
  auto sampleAt = [&](double row_y) { return row_y + legend_line / 2; };
  for (size_t c = 0; c < graph.curves.size(); ++c) {
    const PrintPen& pen = pens[c % pens.size()];
    if (!graph.curves[c].values.empty()) {
      std::vector<double> dashes;
      for (double d : pen.dashes) dashes.push_back(d * line_width);
      picture.polyline({{margin + gap, sampleAt(y)}, {margin + gap + sample, sampleAt(y)}}, pen.rgb,
                       line_width, dashes);
    }
    for (const std::string& row : legends[c]) {
      picture.text(text_x, y + legend_line * 0.5 + legend_size * 0.35, row, legend_size, kBlack);
      y += legend_line;
    }
  }
  if (!mark_rows.empty()) {
    picture.polyline({{margin + gap, sampleAt(y)}, {margin + gap + sample, sampleAt(y)}}, kBlack,
                     line_width * 5, {}, 0.25);
    for (const std::string& row : mark_rows) {
      picture.text(text_x, y + legend_line * 0.5 + legend_size * 0.35, row, legend_size, kBlack);
      y += legend_line;
    }
  }
  return picture.finish(style.png_level);
}

}  // namespace sv
