#include "platform/png_encode.h"

#include <gtest/gtest.h>

#include "decoders.h"

namespace sv {
namespace {

TEST(PngEncode, RgbPixelsDecodeBack) {
  const int w = 5, h = 3;
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 17);
  const test::RgbImage back = test::decodePng(encodePng(rgb, w, h));
  ASSERT_EQ(back.width, w);
  ASSERT_EQ(back.height, h);
  EXPECT_EQ(back.rgb, rgb);
}

TEST(PngEncode, IndexedPixelsDecodeBackAtEveryBitDepth) {
  for (int colours : {2, 3, 16, 17}) {
    SCOPED_TRACE(colours);
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < colours; ++i)
      palette.push_back(static_cast<std::uint32_t>(i * 0x0B0A09 + 0x102030));
    const int w = 13, h = 7;  // rows that end inside a byte
    std::vector<std::uint8_t> idx(w * h);
    for (size_t i = 0; i < idx.size(); ++i)
      idx[i] = static_cast<std::uint8_t>((i * 7 + i / w) % colours);
    const test::RgbImage back = test::decodePng(encodeIndexedPng(idx, w, h, palette));
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(back.at(x, y), palette[idx[y * w + x]]) << x << "," << y;
    }
  }
}

TEST(PngEncode, NothingForImpossibleSizes) {
  EXPECT_EQ(encodePng({}, 0, 0), "");
  EXPECT_EQ(encodePng(std::vector<std::uint8_t>(5), 2, 2), "");
  EXPECT_EQ(encodeIndexedPng(std::vector<std::uint8_t>(4), 2, 2, {}), "");
}

}  // namespace
}  // namespace sv
