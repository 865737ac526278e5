#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sv {

// One character cell of the braille picture: which of its 2 x 4 dots are lit
// (bits as in Unicode: U+2800 + dots) and the colour index they are drawn in.
struct BrailleCell {
  std::uint8_t dots = 0;
  std::uint8_t colour = 0;  // 0 when no dot is lit
  bool operator==(const BrailleCell&) const = default;
};

// The picture of `pixels` (colour indices, 0 the background) over cols x rows
// cells. Each dot stands for a box of pixels and is lit when any pixel in it is
// not the background; a cell takes the colour most of its lit pixels have (the
// lower index on a tie).
std::vector<BrailleCell> brailleCells(const std::vector<std::uint8_t>& pixels, int width,
                                      int height, int cols, int rows);

// UTF-8 of the braille character with these dots.
std::string brailleUtf8(std::uint8_t dots);

}  // namespace sv
