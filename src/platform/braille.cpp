#include "platform/braille.h"

#include <algorithm>
#include <array>

namespace sv {

namespace {

// Dot bits by column (0, 1) and row (0-3) of a cell, as Unicode numbers them.
constexpr std::uint8_t kDotBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// First pixel of box i when n boxes share `size` pixels.
int boxStart(int i, int n, int size) {
  return static_cast<int>(static_cast<long>(i) * size / n);
}

}  // namespace

std::vector<BrailleCell> brailleCells(const std::vector<std::uint8_t>& pixels, int width,
                                      int height, int cols, int rows) {
  std::vector<BrailleCell> cells(static_cast<size_t>(cols > 0 ? cols : 0) * (rows > 0 ? rows : 0));
  if (cols <= 0 || rows <= 0 || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * height) {
    return cells;
  }
  const int dot_cols = cols * 2;
  const int dot_rows = rows * 4;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      std::array<int, 256> count{};
      BrailleCell cell;
      for (int dy = 0; dy < 4; ++dy) {
        const int y0 = boxStart(r * 4 + dy, dot_rows, height);
        const int y1 = std::max(y0 + 1, boxStart(r * 4 + dy + 1, dot_rows, height));
        for (int dx = 0; dx < 2; ++dx) {
          const int x0 = boxStart(c * 2 + dx, dot_cols, width);
          const int x1 = std::max(x0 + 1, boxStart(c * 2 + dx + 1, dot_cols, width));
          for (int y = y0; y < y1 && y < height; ++y) {
            const std::uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
            for (int x = x0; x < x1 && x < width; ++x) {
              if (row[x] == 0) continue;
              cell.dots |= kDotBit[dx][dy];
              ++count[row[x]];
            }
          }
        }
      }
      int best = 0;
      for (int i = 1; i < 256; ++i) {
        if (count[static_cast<size_t>(i)] > count[static_cast<size_t>(best)]) best = i;
      }
      cell.colour = static_cast<std::uint8_t>(best);
      cells[static_cast<size_t>(r) * cols + c] = cell;
    }
  }
  return cells;
}

std::string brailleUtf8(std::uint8_t dots) {
  const unsigned cp = 0x2800u + dots;
  std::string out;
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
  return out;
}

}  // namespace sv
