#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sv {

// A PNG file (bytes) of 8-bit RGB pixels, row by row. Empty when libpng fails.
std::string encodePng(const std::vector<std::uint8_t>& rgb, int width, int height);

// A palette PNG of colour indices (one byte per pixel, each below palette.size()),
// packed to the smallest bit depth that holds them. palette holds 0xRRGGBB values,
// at most 256 of them. Empty when libpng fails.
std::string encodeIndexedPng(const std::vector<std::uint8_t>& indices, int width, int height,
                             const std::vector<std::uint32_t>& palette);

}  // namespace sv
