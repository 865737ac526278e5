#pragma once

// Sample pictures drawn straight into the screen model's pixels and text grid:
// a response graph in any graphics mode, and two pages for a page flip. Used by
// the screenshot tool and the benchmark.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/screen_model.h"

namespace sample {

using sv::ScreenMode;
using sv::ScreenModel;

// Lines in pixels, with an optional 16-bit pattern, most significant bit first.
inline void line(ScreenModel& m, int x1, int y1, int x2, int y2, std::uint16_t pattern = 0xFFFF) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy, n = 0;
  for (;;) {
    if (pattern >> (15 - n % 16) & 1) m.setPixel(x1, y1, m.foreground());
    ++n;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Text into the text grid, and a stand-in glyph of about a fifth of the cell's
// pixels into the framebuffer, as a bitmap font would draw it.
inline void printAt(ScreenModel& m, int row, int col, const std::string& text) {
  m.locate(row, col);
  m.print(text);
  const sv::ModeInfo& mi = m.info();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    const int x0 = (col - 1 + static_cast<int>(i)) * mi.cell_width_px;
    const int y0 = (row - 1) * mi.cell_height_px;
    for (int y = 1; y < mi.cell_height_px - 1; ++y) {
      for (int x = 1; x < mi.cell_width_px - 1; ++x) {
        if ((text[i] * 7 + x * 3 + y * 5) % 5 == 0) m.setPixel(x0 + x, y0 + y, m.foreground());
      }
    }
  }
}

// A response graph: frame, dotted frequency grid, dashed level grid, labels, curve.
inline void drawGraph(ScreenModel& m, ScreenMode mode, bool colour) {
  m.switchMode(mode);
  if (colour) m.setTextColours(15, 1);
  const double ytop = mode == ScreenMode::Color640x480 ? 12 : 10;
  const double ybot = mode == ScreenMode::Color640x480 ? 770 : 640;
  auto px = [&](double x) { return static_cast<int>(std::lround(x * (m.widthPx() - 1) / 1000.0)); };
  auto py = [&](double y) {
    return static_cast<int>(std::lround((y - ytop) * (m.heightPx() - 1) / (ybot - ytop)));
  };
  line(m, px(150), py(50), px(850), py(50));
  line(m, px(850), py(50), px(850), py(550));
  line(m, px(850), py(550), px(150), py(550));
  line(m, px(150), py(550), px(150), py(50));
  for (int i = 1; i <= 9; ++i) {
    const int x = px(std::round(150 + 700 * std::log10(i)));
    line(m, x, py(50), x, py(550), 0xAAAA);
  }
  for (int y = 150; y <= 550; y += 100) line(m, px(150), py(y), px(850), py(y), 0xCCCC);
  printAt(m, 23, 11, " 20               40        60     80   100     140      200");
  printAt(m, 2, 72, "+10");
  printAt(m, 6, 72, " 0   dB");
  for (int i = 1; i <= 4; ++i) printAt(m, 6 + 4 * i, 72, "-" + std::to_string(10 * i));
  if (colour) m.setTextColours(14, 1);
  // A closed box's curve: -12 dB per octave below 50 Hz, flat above.
  auto level = [](double f) {
    return 10 * std::log10(std::pow(f / 50, 4) / (1 + std::pow(f / 50, 4)));
  };
  for (int f = 20; f <= 198; f += 2) {
    auto x = [&](double fr) { return px(std::round(150 + 700 * std::log10(fr / 20))); };
    line(m, x(f), py(150 - 10 * level(f)), x(f + 2), py(150 - 10 * level(f + 2)));
  }
  if (colour) m.setTextColours(15, 1);
  if (mode == ScreenMode::Color640x480) {
    printAt(m, 26, 12, "SAMPLE 8 INCH WOOFER");
    printAt(m, 26, 56, "VB= 1.23 cubic feet");
    printAt(m, 27, 56, "F3= 48.7 hertz");
  } else {
    printAt(m, 2, 1, "VOLUME");
    printAt(m, 3, 1, " 1.23 ft^3");
    printAt(m, 5, 1, "F3:");
    printAt(m, 6, 1, " 48.7 hz");
    printAt(m, 24, 12, "SAMPLE 8 INCH WOOFER");
  }
}

// Two pictures on two pages, as an animation draws them.
inline void drawPages(ScreenModel& m) {
  m.switchMode(ScreenMode::Color640x350);
  m.setTextColours(14, 1);
  for (int page = 0; page < 2; ++page) {
    m.setDrawPage(page);
    m.clear();
    line(m, 10, 7, 629, 7);
    line(m, 629, 7, 629, 342);
    line(m, 629, 342, 10, 342);
    line(m, 10, 342, 10, 7);
    const int shift = page * 13;
    line(m, 150 + shift, 150, 230 + shift, 90);
    line(m, 150 + shift, 195, 230 + shift, 255);
    line(m, 230 + shift, 90, 230 + shift, 255);
    printAt(m, 11, 30, "SAMPLE TITLE");
    printAt(m, 13, 30, page ? "PAGE TWO" : "PAGE ONE");
  }
  m.setDrawPage(0);
}

}  // namespace sample
