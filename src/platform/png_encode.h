#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sv {

// A PNG file (bytes) of 8-bit RGB pixels, row by row.
std::string encodePng(const std::vector<std::uint8_t>& rgb, int width, int height);

}  // namespace sv
