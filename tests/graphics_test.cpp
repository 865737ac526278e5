#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "font_tables.h"
#include "platform/program_error.h"
#include "platform/screen_model.h"
#include "screen_rows.h"

namespace sv {
namespace {

using test::rowPixels;

int litPixels(const ScreenModel& s, int page = 0) {
  int n = 0;
  for (std::uint8_t p : s.pagePixels(page)) n += p != 0;
  return n;
}

ScreenModel graphicsScreen(ScreenMode mode) {
  ScreenModel s;
  s.switchMode(mode);
  return s;
}

TEST(Graphics, ModeSizesAndTextGrids) {
  struct Case {
    ScreenMode mode;
    int width, height, rows, cell_w, cell_h, pages;
  };
  const Case cases[] = {
      {ScreenMode::Mono720x348, 720, 348, 25, 9, 14, 1},
      {ScreenMode::Mono640x200, 640, 200, 25, 8, 8, 1},
      {ScreenMode::Color640x200, 640, 200, 25, 8, 8, 2},
      {ScreenMode::Color640x350, 640, 350, 25, 8, 14, 2},
      {ScreenMode::Color640x480, 640, 480, 30, 8, 16, 1},
  };
  for (const Case& c : cases) {
    ScreenModel s = graphicsScreen(c.mode);
    EXPECT_EQ(s.widthPx(), c.width);
    EXPECT_EQ(s.heightPx(), c.height);
    EXPECT_EQ(s.rows(), c.rows);
    EXPECT_EQ(s.cols(), 80);
    EXPECT_EQ(s.info().cell_width_px, c.cell_w);
    EXPECT_EQ(s.info().cell_height_px, c.cell_h);
    EXPECT_EQ(s.pageCount(), c.pages);
    EXPECT_EQ(litPixels(s), 0);
  }
}

TEST(Graphics, SolidLineCoversBothEnds) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x200);
  s.setTextColours(12, 0);
  s.line(2, 3, 9, 3);
  EXPECT_EQ(rowPixels(s, 3, 0, 11), "..########..");
  EXPECT_EQ(s.pixel(0, 2, 3), 12);
  EXPECT_EQ(litPixels(s), 8);
}

TEST(Graphics, DiagonalLineIsBresenham) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x200);
  s.setTextColours(15, 0);
  s.line(0, 0, 4, 2);
  EXPECT_EQ(rowPixels(s, 0, 0, 5), "##....");
  EXPECT_EQ(rowPixels(s, 1, 0, 5), "..##..");
  EXPECT_EQ(rowPixels(s, 2, 0, 5), "....#.");
  EXPECT_EQ(litPixels(s), 5);
}

TEST(Graphics, PatternsStartWithTheMostSignificantBitAtTheFirstPoint) {
  struct Case {
    std::uint16_t pattern;
    double from, to;
    const char* pixels;  // columns 0 to 19
  };
  const Case cases[] = {
      {0xAAAA, 0, 19, "#.#.#.#.#.#.#.#.#.#."}, {0xCCCC, 0, 19, "##..##..##..##..##.."},
      {0xCCCC, 19, 0, "..##..##..##..##..##"},  // drawn from the right
      {0xF000, 0, 19, "####............####"},  // repeats after 16 pixels
      {0x0001, 0, 19, "...............#...."},
  };
  for (const Case& c : cases) {
    ScreenModel s = graphicsScreen(ScreenMode::Mono640x200);
    s.line(c.from, 5, c.to, 5, c.pattern);
    EXPECT_EQ(rowPixels(s, 5, 0, 19), c.pixels) << std::hex << c.pattern;
  }
}

TEST(Graphics, VerticalDashedLine) {
  ScreenModel s = graphicsScreen(ScreenMode::Mono640x200);
  s.line(7, 0, 7, 7, std::uint16_t{0xCCCC});
  std::string column;
  for (int y = 0; y <= 8; ++y) column += s.pixel(0, 7, y) ? '#' : '.';
  EXPECT_EQ(column, "##..##...");
}

TEST(Graphics, WindowStretchesOverTheWholeScreen) {
  ScreenModel s = graphicsScreen(ScreenMode::Mono640x200);
  s.setWindow(0, 10, 1000, 640);
  EXPECT_DOUBLE_EQ(s.pixelX(0), 0);
  EXPECT_DOUBLE_EQ(s.pixelX(1000), 639);
  EXPECT_DOUBLE_EQ(s.pixelY(10), 0);
  EXPECT_DOUBLE_EQ(s.pixelY(640), 199);
  s.rectangle(0, 10, 1000, 640);
  EXPECT_EQ(litPixels(s), 2 * 640 + 2 * 198);
  for (int x = 0; x < 640; ++x) {
    ASSERT_TRUE(s.pixel(0, x, 0) && s.pixel(0, x, 199)) << x;
  }
  for (int y = 0; y < 200; ++y) {
    ASSERT_TRUE(s.pixel(0, 0, y) && s.pixel(0, 639, y)) << y;
  }
  // The middle of the logical rectangle lands in the middle of the screen.
  s.line(500, 325, 500, 325);
  EXPECT_TRUE(s.pixel(0, 320, 100));  // 319.5 and 99.5 round up
}

TEST(Graphics, EqualWindowEdgesAreRefused) {
  ScreenModel s = graphicsScreen(ScreenMode::Mono640x200);
  s.setWindow(0, 0, 1000, 750);
  EXPECT_THROW(s.setWindow(5, 0, 5, 750), ProgramError);
  EXPECT_DOUBLE_EQ(s.pixelX(1000), 639);
}

TEST(Graphics, OutOfRangeCoordinatesAreClipped) {
  constexpr double kHuge = std::numeric_limits<double>::max();
  ScreenModel s = graphicsScreen(ScreenMode::Color640x480);
  s.setTextColours(15, 0);
  s.setWindow(0, 12, 1000, 770);
  s.line(-kHuge, 12, kHuge, 12);
  EXPECT_EQ(rowPixels(s, 0, 0, 639), std::string(640, '#'));
  s.line(0, -kHuge, 0, kHuge, std::uint16_t{0xAAAA});
  s.line(-1e300, -1e300, 1e300, 1e300);
  s.rectangle(-kHuge, -kHuge, kHuge, kHuge);
  s.rectangle(0, 0, 0, 0);
  s.arc(500, 400, 1e300, 0, 3);
  s.arc(-1e300, 1e300, 5, 0, 6);
  const int lit = litPixels(s);
  s.line(2000, 0, 3000, 5000);  // wholly outside
  s.line(-5, -5, -1e9, 7);
  EXPECT_EQ(litPixels(s), lit);
}

TEST(Graphics, ClippedPatternKeepsItsPhase) {
  ScreenModel s = graphicsScreen(ScreenMode::Mono640x200);
  s.line(-100003, 2, 30, 2, std::uint16_t{0xCCCC});
  ScreenModel t = graphicsScreen(ScreenMode::Mono640x200);
  t.line(-3, 2, 30, 2, std::uint16_t{0xCCCC});
  EXPECT_EQ(rowPixels(s, 2, 0, 30), rowPixels(t, 2, 0, 30));
  EXPECT_EQ(rowPixels(t, 2, 0, 7), ".##..##.");
}

TEST(Graphics, ArcsOfTheOpeningPicture) {
  // The upper surround of the first picture on 640x350: from below the centre
  // counter-clockwise through the right to the top.
  ScreenModel s = graphicsScreen(ScreenMode::Color640x350);
  s.setTextColours(14, 1);
  s.setWindow(0, 0, 1000, 750);
  s.arc(365, 180, 30, 4.547f, 7.689f);
  EXPECT_EQ(s.pixel(0, 230, 98), 14);  // start, 4.547
  EXPECT_EQ(s.pixel(0, 252, 84), 14);  // 0, to the right
  EXPECT_EQ(s.pixel(0, 244, 72), 14);  // 1.0
  EXPECT_EQ(s.pixel(0, 236, 70), 14);  // end, 7.689 taken as 1.406
  EXPECT_EQ(s.pixel(0, 214, 82), 0);   // 3.0 lies outside the arc
  // The vertical radius follows the pixel proportions: 19.2 by 14.0 pixels.
  int top = 350, bottom = 0, right = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (!s.pixel(0, x, y)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      right = std::max(right, x);
    }
  }
  EXPECT_EQ(right, 252);
  EXPECT_EQ(top, 70);
  EXPECT_EQ(bottom, 98);
}

TEST(Graphics, WrappedAnglesDrawTheSameArc) {
  ScreenModel a = graphicsScreen(ScreenMode::Color640x350);
  ScreenModel b = graphicsScreen(ScreenMode::Color640x350);
  for (ScreenModel* s : {&a, &b}) {
    s->setTextColours(15, 0);
    s->setWindow(0, 0, 1000, 750);
  }
  a.arc(857, 375, 35, 1.867f, 4.416f);
  b.arc(857, 375, 35, 1.867f + 6.283185307179586, 4.416f + 6.283185307179586);
  EXPECT_EQ(a.pagePixels(0), b.pagePixels(0));
  EXPECT_GT(litPixels(a), 20);
}

TEST(Graphics, ArcsRunCounterClockwiseAsSeen) {
  // Square pixels on 640x480, pixel coordinates: a quarter from the right to the top.
  ScreenModel s = graphicsScreen(ScreenMode::Color640x480);
  s.setTextColours(15, 0);
  s.arc(100, 100, 50, 0, 1.5707963267948966);
  EXPECT_TRUE(s.pixel(0, 150, 100));
  EXPECT_TRUE(s.pixel(0, 100, 50));
  EXPECT_TRUE(s.pixel(0, 135, 65));
  EXPECT_FALSE(s.pixel(0, 50, 100));
  EXPECT_FALSE(s.pixel(0, 100, 150));
  EXPECT_FALSE(s.pixel(0, 135, 135));
}

const std::uint8_t* glyphOf(const ScreenModel& s, std::uint8_t ch) {
  switch (s.info().cell_height_px) {
    case 8:
      return fonts::kFont8x8[ch];
    case 14:
      return fonts::kFont8x14[ch];
    default:
      return fonts::kFont8x16[ch];
  }
}

// The pixels of a cell against the glyph of the font table.
void expectGlyph(const ScreenModel& s, int row, int col, std::uint8_t ch, int colour) {
  const ModeInfo& mi = s.info();
  const std::uint8_t* glyph = glyphOf(s, ch);
  for (int r = 0; r < mi.cell_height_px; ++r) {
    for (int c = 0; c < mi.cell_width_px; ++c) {
      const bool on = c < 8 && (glyph[r] & (0x80 >> c));
      const int x = (col - 1) * mi.cell_width_px + c;
      const int y = (row - 1) * mi.cell_height_px + r;
      ASSERT_EQ(s.pixel(s.drawPage(), x, y), on ? colour : 0)
          << "cell " << row << "," << col << " pixel " << c << "," << r;
    }
  }
}

TEST(Graphics, TextLandsInItsCell) {
  struct Case {
    ScreenMode mode;
    int row, col;
  };
  const Case cases[] = {
      {ScreenMode::Mono640x200, 11, 30},  {ScreenMode::Mono720x348, 24, 12},
      {ScreenMode::Color640x200, 1, 1},   {ScreenMode::Color640x350, 23, 11},
      {ScreenMode::Color640x480, 30, 79},
  };
  for (const Case& c : cases) {
    ScreenModel s = graphicsScreen(c.mode);
    const bool colour = s.info().sixteen_colours;
    if (colour) s.setTextColours(13, 2);
    s.locate(c.row, c.col);
    s.print("A");
    const int fg = colour ? 13 : 1;
    expectGlyph(s, c.row, c.col, 'A', fg);
    EXPECT_EQ(s.cell(c.row, c.col).ch, 'A');
    EXPECT_EQ(s.cell(c.row, c.col).fg, fg);
    int glyph_pixels = 0;
    for (int r = 0; r < s.info().cell_height_px; ++r)
      glyph_pixels += std::popcount(glyphOf(s, 'A')[r]);
    EXPECT_EQ(litPixels(s), glyph_pixels);
  }
}

TEST(Graphics, TextClearsTheRestOfItsCell) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x350);
  s.setTextColours(15, 0);
  for (int y = 0; y < 28; ++y) s.line(0, y, 40, y);
  s.setTextColours(4, 0);
  s.locate(2, 2);
  s.print("x");
  expectGlyph(s, 2, 2, 'x', 4);
  EXPECT_EQ(s.pixel(0, 7, 14), 15);   // the cell to the left keeps the lines
  EXPECT_EQ(s.pixel(0, 16, 27), 15);  // and so does the one to the right
}

TEST(Graphics, NinePixelCellsExtendLineDrawingCharacters) {
  ScreenModel s = graphicsScreen(ScreenMode::Mono720x348);
  s.locate(1, 2);
  s.print(
      "\xC4"
      "A");
  // Columns 9..17 hold the horizontal line, its ninth pixel lit; 'A' leaves it dark.
  const std::uint8_t* line = fonts::kFont8x14[0xC4];
  int line_row = 0;
  while (line_row < 14 && line[line_row] != 0xFF) ++line_row;
  ASSERT_LT(line_row, 14);
  EXPECT_EQ(rowPixels(s, line_row, 9, 17), "#########");
  for (int y = 0; y < 14; ++y) EXPECT_EQ(s.pixel(0, 26, y), 0) << y;
}

TEST(Graphics, PagesAreDrawnAndShownApart) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x200);
  s.setTextColours(15, 0);
  const std::uint64_t v0 = s.pageVersion(0);
  const std::uint64_t v1 = s.pageVersion(1);
  s.setDrawPage(1);
  s.line(0, 0, 9, 0);
  s.locate(5, 5);
  s.print("B");
  EXPECT_EQ(s.shownPage(), 0);
  EXPECT_EQ(s.drawPage(), 1);
  EXPECT_EQ(litPixels(s, 0), 0);
  EXPECT_GT(litPixels(s, 1), 10);
  EXPECT_EQ(s.pageVersion(0), v0);
  EXPECT_GT(s.pageVersion(1), v1);
  // The text grid read back is the shown page's.
  EXPECT_EQ(s.cell(5, 5).ch, ' ');
  EXPECT_EQ(s.pageText(1)[4 * 80 + 4].ch, 'B');
  s.setShownPage(1);
  EXPECT_EQ(s.cell(5, 5).ch, 'B');
  // Flipping pages changes neither page.
  const std::uint64_t flipped = s.pageVersion(1);
  s.setShownPage(0);
  s.setShownPage(1);
  EXPECT_EQ(s.pageVersion(1), flipped);
  EXPECT_EQ(s.pageVersion(0), v0);
  // Clearing clears the drawing page only.
  s.setDrawPage(0);
  s.line(0, 5, 9, 5);
  s.setDrawPage(1);
  s.clear();
  EXPECT_EQ(litPixels(s, 1), 0);
  EXPECT_EQ(litPixels(s, 0), 10);
}

TEST(Graphics, PageVersionsNeverRepeatAcrossModeSwitches) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x350);
  s.line(0, 0, 5, 5);
  const std::uint64_t before = s.pageVersion(0);
  s.switchMode(ScreenMode::Text80);
  s.switchMode(ScreenMode::Color640x350);
  EXPECT_GT(s.pageVersion(0), before);
  EXPECT_EQ(s.drawPage(), 0);
  EXPECT_EQ(s.shownPage(), 0);
  EXPECT_EQ(litPixels(s), 0);
}

TEST(Graphics, SinglePageModesIgnoreOtherPages) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x480);
  s.setDrawPage(1);
  s.setShownPage(1);
  EXPECT_EQ(s.drawPage(), 0);
  EXPECT_EQ(s.shownPage(), 0);
  EXPECT_EQ(s.pixel(1, 0, 0), 0);
}

TEST(Graphics, ColoursAsShown) {
  ScreenModel s = graphicsScreen(ScreenMode::Color640x350);
  s.setTextColours(14, 1);
  EXPECT_EQ(s.colourRgb(0), 0x0000AAu);
  EXPECT_EQ(s.colourRgb(14), 0xFFFF55u);
  s.setTextColours(14, 8);
  EXPECT_EQ(s.colourRgb(0), 0x000055u);  // a third of blue
  s.setTextColours(14, 6);
  EXPECT_EQ(s.colourRgb(0), 0xAAAA00u);  // dark yellow, not brown
  s.setTextColours(14, 63);
  EXPECT_EQ(s.colourRgb(0), 0xFFFFFFu);
  ScreenModel m = graphicsScreen(ScreenMode::Mono720x348);
  EXPECT_EQ(m.colourRgb(0), 0x000000u);
  EXPECT_EQ(m.colourRgb(1), 0xFFFFFFu);
}

TEST(Graphics, DrawingOnTheTextScreenIsAnError) {
  ScreenModel s;
  s.switchMode(ScreenMode::Text80);
  EXPECT_THROW(s.line(0, 0, 10, 10), ProgramError);
  EXPECT_THROW(s.rectangle(0, 0, 10, 10), ProgramError);
  EXPECT_THROW(s.arc(5, 5, 3, 0, 1), ProgramError);
  EXPECT_THROW(s.setWindow(0, 0, 1000, 750), ProgramError);
  EXPECT_EQ(s.pixel(0, 0, 0), 0);
  s.setPixel(0, 0, 1);  // ignored
}

}  // namespace
}  // namespace sv
