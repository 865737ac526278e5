#include "platform/sixel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "decoders.h"
#include "sixel_decode.h"

namespace sv {
namespace {

using test::DecodedSixel;
using test::decodeSixel;
using test::kUnpainted;

const std::vector<std::uint32_t> kPalette16 = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A sample of a graph: a frame, dotted grid lines, a curve and some "glyphs".
std::vector<std::uint8_t> graphPixels(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h, 0);
  auto set = [&](int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h)
      px[static_cast<size_t>(y) * w + x] = static_cast<std::uint8_t>(c);
  };
  for (int x = 100; x < w - 100; ++x) {
    set(x, 30, 15);
    set(x, h - 60, 15);
  }
  for (int y = 30; y <= h - 60; ++y) {
    set(100, y, 15);
    set(w - 101, y, 15);
    for (int g = 1; g < 9; ++g) {
      if (y % 2 == 0) set(100 + g * (w - 200) / 9, y, 15);
    }
  }
  for (int x = 100; x < w - 100; ++x)
    set(x, 30 + (h - 90) * (x - 100) / (w - 200) / 2 + (x % 37) / 6, 14);
  for (int ch = 0; ch < 60; ++ch) {
    for (int dy = 0; dy < 12; ++dy) {
      for (int dx = 0; dx < 7; ++dx) {
        if ((dx * 5 + dy * 3 + ch) % 4 == 0) set(88 + ch * 8 + dx, h - 40 + dy, 15);
      }
    }
  }
  return px;
}

TEST(Sixel, SmallImageDecodesToItsPixels) {
  const int w = 7, h = 13;  // the last band is short
  std::vector<std::uint8_t> px(w * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 5 + i / 3) % 16);
  const DecodedSixel d = decodeSixel(encodeSixel(px, w, h, kPalette16));
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.width, w);
  ASSERT_EQ(d.height, h);
  EXPECT_EQ(d.registers, px);
}

TEST(Sixel, PaletteIsTheFixedColoursInPercent) {
  const DecodedSixel d =
      decodeSixel(encodeSixel(std::vector<std::uint8_t>(6, 0), 1, 6, kPalette16));
  ASSERT_EQ(d.palette.size(), 16u);
  EXPECT_EQ(d.palette.at(1), (std::array<int, 3>{0, 0, 67}));
  EXPECT_EQ(d.palette.at(6), (std::array<int, 3>{67, 33, 0}));
  EXPECT_EQ(d.palette.at(15), (std::array<int, 3>{100, 100, 100}));
}

TEST(Sixel, RunsAreRepeatedAndTheBackgroundIsPainted) {
  const int w = 40, h = 6;
  std::vector<std::uint8_t> px(w * h, 0);
  for (int x = 10; x < 30; ++x) px[2 * w + x] = 4;  // one red row inside the band
  const std::string s = encodeSixel(px, w, h, kPalette16);
  // Background: ten full columns, twenty with bit 2 clear, ten full; red: ten
  // blank columns, twenty with bit 2, nothing after them.
  EXPECT_NE(s.find("#0!10~!20z!10~$#4!10?!20C\x1b\\"), std::string::npos) << s;
  const DecodedSixel d = decodeSixel(s);
  EXPECT_EQ(d.registers, px);
}

TEST(Sixel, GraphOf640x480DecodesBackAndStaysSmall) {
  const int w = 640, h = 480;
  const std::vector<std::uint8_t> px = graphPixels(w, h);
  const std::string s = encodeSixel(px, w, h, kPalette16);
  const DecodedSixel d = decodeSixel(s);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.registers, px);
  EXPECT_LT(s.size(), 30u * 1024);
}

TEST(Sixel, NothingForImpossibleSizes) {
  EXPECT_EQ(encodeSixel({}, 0, 0, kPalette16), "");
  EXPECT_EQ(encodeSixel(std::vector<std::uint8_t>(3), 2, 2, kPalette16), "");
  EXPECT_EQ(encodeSixel(std::vector<std::uint8_t>(4), 2, 2, {}), "");
}

// libsixel's decoder (Debian package libsixel-bin) agrees on every pixel.
TEST(Sixel, Sixel2pngReadsTheSameColours) {
  if (std::system("command -v sixel2png >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "sixel2png not installed";
  const int w = 64, h = 50;
  std::vector<std::uint8_t> px = graphPixels(w, h);
  for (int i = 0; i < 16; ++i) px[static_cast<size_t>(i) * 3] = static_cast<std::uint8_t>(i);
  const std::string base = std::string(SONAVENT_BINARY_DIR) + "/sixel_roundtrip";
  std::ofstream(base + ".six", std::ios::binary) << encodeSixel(px, w, h, kPalette16);
  ASSERT_EQ(std::system(("sixel2png -i " + base + ".six -o " + base + ".png").c_str()), 0);
  std::ifstream in(base + ".png", std::ios::binary);
  std::stringstream png;
  png << in.rdbuf();
  const test::RgbImage img = test::decodePng(png.str());
  ASSERT_EQ(img.width, w);
  ASSERT_EQ(img.height, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t want = kPalette16[px[static_cast<size_t>(y) * w + x]];
      const std::uint32_t got = img.at(x, y);
      for (int shift : {16, 8, 0}) {
        const int diff =
            static_cast<int>(want >> shift & 0xFF) - static_cast<int>(got >> shift & 0xFF);
        ASSERT_LE(std::abs(diff), 3)
            << x << "," << y << std::hex << " want " << want << " got " << got;
      }
    }
  }
}

}  // namespace
}  // namespace sv
