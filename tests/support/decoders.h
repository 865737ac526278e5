#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decoders for what the encoders produce, so that a test can compare pixels.

namespace sv::test {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // empty when the file could not be read
  std::uint32_t at(int x, int y) const {
    const std::uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

// A PNG read back to 8-bit RGB with libpng.
RgbImage decodePng(const std::string& bytes);

// Standard base64 up to the first "="; characters outside the alphabet are not expected.
std::string decodeBase64(const std::string& digits);

}  // namespace sv::test
