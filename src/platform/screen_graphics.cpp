#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "font_tables.h"
#include "platform/program_error.h"
#include "platform/screen_model.h"

// Drawing primitives of the graphics modes: the window mapping, lines with and
// without a pattern, rectangle outlines, arcs and the glyphs of printed text.

namespace sv {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Lines are clipped to the screen plus this margin before they are rasterised,
// so a line of any length costs at most a few thousand steps.
constexpr double kClipMargin = 2048;

// Most steps an arc is drawn with; far more than any screen needs.
constexpr double kMaxArcSteps = 20000;

const std::uint8_t* glyphRows(int cell_height, std::uint8_t ch) {
  switch (cell_height) {
    case 8:
      return fonts::kFont8x8[ch];
    case 14:
      return fonts::kFont8x14[ch];
    default:
      return fonts::kFont8x16[ch];
  }
}

// One end of a clipped line: where it lies and, if a screen edge cut it there,
// which coordinate that edge fixes exactly.
struct ClipEnd {
  long double t;
  int axis = -1;  // 0 x, 1 y, -1 not cut
  long double edge = 0;
};

// Liang-Barsky: narrows [t0, t1] to the part of p + t*d inside [lo, hi]. Long
// double keeps the differences of the largest doubles finite.
bool clipAxis(int axis, long double p, long double d, long double lo, long double hi, ClipEnd& e0,
              ClipEnd& e1) {
  if (d == 0) return p >= lo && p <= hi;
  long double a = (lo - p) / d, b = (hi - p) / d;
  long double edge_a = lo, edge_b = hi;
  if (a > b) {
    std::swap(a, b);
    std::swap(edge_a, edge_b);
  }
  if (a > e0.t) e0 = {a, axis, edge_a};
  if (b < e1.t) e1 = {b, axis, edge_b};
  return e0.t <= e1.t;
}

// A clipped end as a pixel inside the clip box. Far outside the screen the
// parametric point loses all precision, so the cutting edge gives its exact
// coordinate and the other one is held inside the box.
void clippedPixel(const ClipEnd& e, long double x1, long double y1, long double dx, long double dy,
                  long double xlo, long double xhi, long double ylo, long double yhi, long long& x,
                  long long& y) {
  long double px = e.axis == 0 ? e.edge : x1 + e.t * dx;
  long double py = e.axis == 1 ? e.edge : y1 + e.t * dy;
  px = std::clamp(px, xlo, xhi);
  py = std::clamp(py, ylo, yhi);
  x = static_cast<long long>(std::floor(px + 0.5L));
  y = static_cast<long long>(std::floor(py + 0.5L));
}

// Nearest pixel, held where a long long can take it (far points are clipped later).
long long roundPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<long long>(std::floor(std::clamp(v, -1e15, 1e15) + 0.5));
}

// An angle in [0, 2 pi).
double wrapAngle(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a;
}

}  // namespace

void ScreenModel::requireGraphics() const {
  if (!isGraphics(mode_)) throw ProgramError{err::kIllegalFunctionCall};
}

int ScreenModel::drawColour() const {
  return info().sixteen_colours ? (fg_ & 15) : 1;
}

void ScreenModel::plot(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= widthPx() || y >= heightPx()) return;
  const size_t i = static_cast<size_t>(y) * widthPx() + x;
  pages_[draw_page_][i] = colour;
  page_strokes_[draw_page_][i] = static_cast<std::uint8_t>(colour ? stroke_ : Stroke::None);
}

void ScreenModel::lineDrawn() {
  line_order_[static_cast<size_t>(draw_page_)][static_cast<size_t>(drawColour())] = version_ + 1;
  stroke_ = Stroke::None;
  touchPage(draw_page_);
}

void ScreenModel::setWindow(double x1, double y1, double x2, double y2) {
  requireGraphics();
  if (x1 == x2 || y1 == y2) throw ProgramError{err::kIllegalFunctionCall};
  win_x1_ = x1;
  win_y1_ = y1;
  win_x2_ = x2;
  win_y2_ = y2;
  window_set_ = true;
}

namespace {

// Multiplying first keeps the common values exact (500 of 0 ... 1000 over 640
// pixels is 319.5); dividing first keeps the largest values finite.
double stretch(double offset, int pixels, double span) {
  const double v = offset * pixels / span;
  return std::isfinite(v) ? v : offset * (pixels / span);
}

}  // namespace

double ScreenModel::pixelX(double x) const {
  if (!window_set_) return x;
  return stretch(x - win_x1_, widthPx() - 1, win_x2_ - win_x1_);
}

double ScreenModel::pixelY(double y) const {
  if (!window_set_) return y;
  return stretch(y - win_y1_, heightPx() - 1, win_y2_ - win_y1_);
}

void ScreenModel::rasterLine(double x1, double y1, double x2, double y2, std::uint16_t pattern) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (observer_) observer_->lineDrawn(draw_page_, x1, y1, x2, y2, pattern, drawColour());
  const long double lx1 = x1, ly1 = y1;
  const long double dx = static_cast<long double>(x2) - lx1;
  const long double dy = static_cast<long double>(y2) - ly1;
  const long double xlo = -kClipMargin, xhi = widthPx() - 1 + kClipMargin;
  const long double ylo = -kClipMargin, yhi = heightPx() - 1 + kClipMargin;
  ClipEnd e0{0}, e1{1};
  if (!clipAxis(0, lx1, dx, xlo, xhi, e0, e1) || !clipAxis(1, ly1, dy, ylo, yhi, e0, e1)) return;
  // The pattern keeps its phase over the part clipped away at the start.
  int phase = 0;
  if (e0.t > 0) {
    const long double skipped = std::floor(std::max(std::fabs(dx), std::fabs(dy)) * e0.t + 0.5L);
    phase = static_cast<int>(std::fmod(skipped, 16.0L));
  }
  long long x, y, xe, ye;
  if (e0.axis < 0) {
    x = roundPixel(x1);
    y = roundPixel(y1);
  } else {
    clippedPixel(e0, lx1, ly1, dx, dy, xlo, xhi, ylo, yhi, x, y);
  }
  if (e1.axis < 0) {
    xe = roundPixel(x2);
    ye = roundPixel(y2);
  } else {
    clippedPixel(e1, lx1, ly1, dx, dy, xlo, xhi, ylo, yhi, xe, ye);
  }

  // Bresenham over the clipped segment, one pattern bit per pixel.
  const std::uint8_t colour = static_cast<std::uint8_t>(drawColour());
  const long long adx = std::llabs(xe - x);
  const long long ady = std::llabs(ye - y);
  const int sx = xe >= x ? 1 : -1;
  const int sy = ye >= y ? 1 : -1;
  long long err = adx - ady;
  for (;;) {
    if (pattern & (0x8000u >> phase)) plot(static_cast<int>(x), static_cast<int>(y), colour);
    phase = (phase + 1) & 15;
    if (x == xe && y == ye) break;
    const long long e2 = 2 * err;
    if (e2 > -ady) {
      err -= ady;
      x += sx;
    }
    if (e2 < adx) {
      err += adx;
      y += sy;
    }
  }
}

void ScreenModel::line(double x1, double y1, double x2, double y2,
                       std::optional<std::uint16_t> pattern) {
  requireGraphics();
  const std::uint16_t bits = pattern.value_or(0xFFFF);
  stroke_ = bits == 0xFFFF                     ? Stroke::Solid
            : bits == 0xAAAA || bits == 0x5555 ? Stroke::Dotted
                                               : Stroke::Dashed;
  rasterLine(pixelX(x1), pixelY(y1), pixelX(x2), pixelY(y2), bits);
  lineDrawn();
}

void ScreenModel::rectangle(double x1, double y1, double x2, double y2) {
  requireGraphics();
  const double px1 = pixelX(x1), py1 = pixelY(y1), px2 = pixelX(x2), py2 = pixelY(y2);
  stroke_ = Stroke::Solid;
  rasterLine(px1, py1, px2, py1, 0xFFFF);
  rasterLine(px1, py2, px2, py2, 0xFFFF);
  rasterLine(px1, py1, px1, py2, 0xFFFF);
  rasterLine(px2, py1, px2, py2, 0xFFFF);
  lineDrawn();
}

void ScreenModel::arc(double cx, double cy, double radius, double start, double end) {
  requireGraphics();
  for (double v : {cx, cy, radius, start, end}) {
    if (std::isnan(v)) return;
  }
  const double pcx = pixelX(cx);
  const double pcy = pixelY(cy);
  const double x_scale = window_set_ ? (widthPx() - 1) / std::fabs(win_x2_ - win_x1_) : 1.0;
  const double rx = std::fabs(radius) * x_scale;
  // Square pixels on a 4:3 screen would be W/4 by H/3 to the unit.
  const double ry = rx * (4.0 * heightPx()) / (3.0 * widthPx());
  const double a0 = wrapAngle(start);
  double sweep = wrapAngle(end) - a0;
  if (sweep < 0) sweep += kTwoPi;
  const double steps = std::clamp(std::ceil(sweep * std::max(rx, ry) * 2), 1.0, kMaxArcSteps);
  if (!std::isfinite(steps)) return;
  const int n = static_cast<int>(steps);
  auto point_x = [&](double a) { return pcx + rx * std::cos(a); };
  auto point_y = [&](double a) { return pcy - ry * std::sin(a); };
  if (!std::isfinite(point_x(a0)) || !std::isfinite(point_y(a0))) return;
  long long px = roundPixel(point_x(a0));
  long long py = roundPixel(point_y(a0));
  stroke_ = Stroke::Solid;
  rasterLine(static_cast<double>(px), static_cast<double>(py), static_cast<double>(px),
             static_cast<double>(py), 0xFFFF);
  for (int i = 1; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    const long long qx = roundPixel(point_x(a));
    const long long qy = roundPixel(point_y(a));
    if (qx == px && qy == py) continue;
    rasterLine(static_cast<double>(px), static_cast<double>(py), static_cast<double>(qx),
               static_cast<double>(qy), 0xFFFF);
    px = qx;
    py = qy;
  }
  lineDrawn();
}

void ScreenModel::drawGlyphPixels(int row, int col, std::uint8_t ch) {
  const ModeInfo& mi = info();
  const std::uint8_t* rows = glyphRows(mi.cell_height_px, ch);
  const int x0 = (col - 1) * mi.cell_width_px;
  const int y0 = (row - 1) * mi.cell_height_px;
  const std::uint8_t colour = static_cast<std::uint8_t>(drawColour());
  // In 9-pixel cells the line-drawing characters continue into the ninth column.
  const bool extend = ch >= 0xC0 && ch <= 0xDF;
  for (int r = 0; r < mi.cell_height_px; ++r) {
    const unsigned bits = rows[r];
    for (int c = 0; c < mi.cell_width_px; ++c) {
      const bool on = c < 8 ? (bits & (0x80u >> c)) != 0 : extend && (bits & 1u) != 0;
      plot(x0 + c, y0 + r, on ? colour : 0);
    }
  }
}

}  // namespace sv
