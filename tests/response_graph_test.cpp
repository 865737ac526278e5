#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "decoders.h"
#include "design/screens.h"
#include "fake_platform.h"
#include "platform/png_encode.h"
#include "response/screens.h"

namespace sv {
namespace {

using test::columnPixels;
using test::Harness;
using test::rowPixels;

// Where the graph's logical coordinates land on each screen, worked out by hand
// from the logical rectangles.
struct Layout {
  const char* type;
  ScreenMode mode;
  int grid_cols[9];   // 20, 40, ..., 180 Hz
  int right_col;      // 200 Hz
  int level_rows[6];  // +10, 0, -10, -20, -30, -40 dB
  int minus5_row;     // -5 dB
  int col_195_hz;
  int col_100_hz;
};

const Layout kLayouts[] = {
    {"HERC",
     ScreenMode::Mono720x348,
     {108, 261, 350, 413, 462, 502, 536, 565, 591},
     614,
     {22, 78, 133, 189, 244, 300},
     105,
     608,
     462},
    {"CGA",
     ScreenMode::Mono640x200,
     {96, 231, 309, 365, 408, 444, 474, 500, 523},
     543,
     {13, 44, 76, 107, 139, 171},
     60,
     538,
     408},
    {"EGA",
     ScreenMode::Color640x350,
     {96, 231, 309, 365, 408, 444, 474, 500, 523},
     543,
     {22, 78, 133, 188, 244, 299},
     105,
     538,
     408},
    {"VGA",
     ScreenMode::Color640x480,
     {96, 231, 309, 365, 408, 444, 474, 500, 523},
     543,
     {24, 87, 150, 214, 277, 340},
     119,
     538,
     408},
};

// Runs the graph and keeps the screen as it stands at the key wait.
ScreenModel graphAtKeyWait(Harness& h) {
  ScreenModel shown;
  h.keys().onWait = [&] { shown = h.screen(); };
  h.keys().type("x");
  showResponseGraph(h.program);
  h.keys().onWait = nullptr;
  return shown;
}

void flatTable(Harness& h, double level_db) {
  h.program.responseDb.fill(level_db);
}

std::string alternating(int n, char first, char second) {
  std::string out;
  for (int i = 0; i < n; ++i) out += i % 2 ? second : first;
  return out;
}

TEST(ResponseGraph, FrameAndGridByPixels) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.type);
    Harness h;
    h.program.settings.displayType = l.type;
    flatTable(h, -5);
    const ScreenModel s = graphAtKeyWait(h);
    ASSERT_EQ(s.mode(), l.mode);
    const int top = l.level_rows[0], bottom = l.level_rows[5];
    const int left = l.grid_cols[0], right = l.right_col;
    // The frame: solid edges all round.
    EXPECT_EQ(columnPixels(s, left, top, bottom), std::string(bottom - top + 1, '#'));
    EXPECT_EQ(columnPixels(s, right, top, bottom), std::string(bottom - top + 1, '#'));
    EXPECT_EQ(rowPixels(s, top, left, right), std::string(right - left + 1, '#'));
    EXPECT_EQ(rowPixels(s, bottom, left, right), std::string(right - left + 1, '#'));
    EXPECT_EQ(s.pixel(0, left - 1, top), 0);
    EXPECT_EQ(s.pixel(0, right + 1, bottom), 0);
    EXPECT_EQ(s.pixel(0, left, top - 1), 0);
    EXPECT_EQ(s.pixel(0, right, bottom + 1), 0);
    // The dotted frequency grid, from the top edge down to the 0 dB line.
    const int zero = l.level_rows[1];
    for (int i = 1; i < 9; ++i) {
      const int x = l.grid_cols[i];
      EXPECT_EQ(columnPixels(s, x, top, zero - 1), alternating(zero - top, '#', '.')) << x;
      EXPECT_EQ(columnPixels(s, x + 1, top + 1, zero - 1), std::string(zero - top - 1, '.')) << x;
    }
    // The dashed level grid, two pixels on and two off from the left edge.
    for (int i = 1; i < 5; ++i) {
      const int y = l.level_rows[i];
      std::string dashes;
      for (int x = left; x <= l.grid_cols[1] - 1; ++x) dashes += (x - left) % 4 < 2 ? '#' : '.';
      EXPECT_EQ(rowPixels(s, y, left, l.grid_cols[1] - 1), dashes) << y;
      EXPECT_EQ(rowPixels(s, y + 1, left + 1, l.grid_cols[1] - 1),
                std::string(l.grid_cols[1] - 1 - left, '.'))
          << y;
    }
  }
}

TEST(ResponseGraph, LabelsStandInTheTextGrid) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.type);
    Harness h;
    h.program.settings.displayType = l.type;
    const ScreenModel s = graphAtKeyWait(h);
    EXPECT_ROW(s, 23, "           20               40        60     80   100     140      200");
    for (auto [row, text] : {std::pair{2, "+10"},
                             {6, " 0   dB"},
                             {10, "-10"},
                             {14, "-20"},
                             {18, "-30"},
                             {22, "-40"}}) {
      EXPECT_EQ(test::row(s, row).substr(std::min<size_t>(71, test::row(s, row).size())), text)
          << row << "\n"
          << test::dump(s);
    }
  }
}

TEST(ResponseGraph, LevelLabelsStandLevelWithTheirGridLines) {
  for (const Layout& l : kLayouts) {
    Harness h;
    h.program.settings.displayType = l.type;
    const ScreenModel s = graphAtKeyWait(h);
    const int cell_h = s.info().cell_height_px;
    const int label_rows[] = {2, 6, 10, 14, 18, 22};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(l.level_rows[i] / cell_h + 1, label_rows[i]) << l.type;
    }
    // Row 23 lies just below the plot area.
    EXPECT_EQ(l.level_rows[5] / cell_h + 2, 23) << l.type;
  }
}

struct FigureCase {
  const char* design_type;
  std::vector<std::pair<int, const char*>> left_rows;  // HERC, CGA, EGA
  std::vector<std::pair<int, const char*>> vga_rows;   // columns 56 on
};

TEST(ResponseGraph, DesignFiguresByDesignType) {
  const FigureCase cases[] = {
      {kSealed,
       {{2, "VOLUME"}, {3, " 1.23 ft^3"}, {5, "F3:"}, {6, " 41.26 hz"}, {8, ""}, {9, ""}},
       {{26, "VB= 1.23 cubic feet"}, {27, "F3= 41.3 hertz"}, {28, ""}}},
      {kOptimalPorted,
       {{2, "VOLUME"},
        {3, " 1.23 ft^3"},
        {5, "F3:"},
        {6, " 38.58 hz"},
        {8, "TUNING:"},
        {9, " 35.5 hz"}},
       {{26, "VB= 1.23 cubic feet"}, {27, "FB= 35.5 hertz"}, {28, "F3= 38.6 hertz"}}},
      {kNonOptimalPorted,
       {{2, "VOLUME"}, {3, " 1.23 ft^3"}, {5, "TUNING:"}, {6, " 35.5 hz"}, {8, ""}, {9, ""}},
       {{26, "VB= 1.23 cubic feet"}, {27, "FB= 35.5 hertz"}, {28, ""}}},
      {"",
       {{2, "VOLUME"}, {3, " 1.23 ft^3"}, {5, ""}, {6, ""}},
       {{26, "VB= 1.23 cubic feet"}, {27, ""}}},
  };
  for (const FigureCase& c : cases) {
    for (const Layout& l : kLayouts) {
      SCOPED_TRACE(std::string(l.type) + " / " + c.design_type);
      Harness h;
      h.program.settings.displayType = l.type;
      h.program.driver.name = "WOOFER 10";
      h.program.design.designType = c.design_type;
      h.program.design.boxVolume = 1.234;
      h.program.design.sealedF3 = 41.257;
      h.program.design.ventedF3 = 38.577;
      h.program.design.tuningFrequency = 35.5;
      const ScreenModel s = graphAtKeyWait(h);
      auto left = [&](int row) { return test::row(s, row).substr(0, 20); };
      auto trim = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
      };
      if (std::string(l.type) == "VGA") {
        EXPECT_EQ(test::row(s, 26).substr(0, 20), "           WOOFER 10");
        for (auto [row, text] : c.vga_rows) {
          const std::string r = test::row(s, row);
          EXPECT_EQ(r.size() > 55 ? r.substr(55) : "", text) << row << "\n" << test::dump(s);
        }
        for (int row = 1; row <= 9; ++row) EXPECT_EQ(trim(left(row)), "") << row;
      } else {
        for (auto [row, text] : c.left_rows) EXPECT_EQ(trim(left(row)), text) << row;
        EXPECT_EQ(test::row(s, 24), "           WOOFER 10");
        EXPECT_EQ(s.row(), 24);  // no line end after the name
        EXPECT_EQ(s.col(), 21);
      }
    }
  }
}

TEST(ResponseGraph, BeforeAnyDesignTheFiguresReadZero) {
  Harness h;
  h.program.settings.displayType = "VGA";
  ScreenModel s = graphAtKeyWait(h);
  EXPECT_ROW(s, 26, std::string(55, ' ') + "VB= 0.00 cubic feet");
  Harness c;
  s = graphAtKeyWait(c);
  EXPECT_ROW(s, 3, " 0 ft^3");
  // A flat line at 0 dB on the 0 dB grid line.
  EXPECT_EQ(rowPixels(s, 44, 97, 542), std::string(542 - 97 + 1, '#'));
}

TEST(ResponseGraph, OverflowingFiguresShowThePercentMark) {
  Harness h;
  h.program.settings.displayType = "VGA";
  h.program.design.boxVolume = 123.456;
  const ScreenModel s = graphAtKeyWait(h);
  EXPECT_EQ(test::row(s, 26).substr(55), "VB=%123.46 cubic feet");
}

TEST(ResponseGraph, CurveEndsAtTheLastGridPoint) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.type);
    Harness h;
    h.program.settings.displayType = l.type;
    h.program.settings.plotResolution = 7;
    flatTable(h, -5);
    const ScreenModel s = graphAtKeyWait(h);
    const int y = l.minus5_row;
    // Solid from the left edge to 195 Hz, nothing from there to the right edge.
    EXPECT_EQ(rowPixels(s, y, l.grid_cols[0], l.col_195_hz),
              std::string(l.col_195_hz - l.grid_cols[0] + 1, '#'));
    EXPECT_EQ(rowPixels(s, y, l.col_195_hz + 1, l.right_col - 1),
              std::string(l.right_col - 1 - l.col_195_hz, '.'));
  }
}

TEST(ResponseGraph, LevelsOfTheTableSetTheCurve) {
  Harness h;
  h.program.settings.displayType = "EGA";
  h.program.settings.graphColor = 14;
  h.program.settings.plotColor = 12;
  h.program.settings.graphBackground = 1;
  flatTable(h, 0);
  h.program.responseDb[100] = -40;  // the bottom edge
  h.program.responseDb[20] = 10;    // the top edge
  const ScreenModel s = graphAtKeyWait(h);
  EXPECT_EQ(s.pixel(0, 408, 299), 12);  // 100 Hz at -40 dB, drawn over the frame
  EXPECT_EQ(s.pixel(0, 96, 22), 12);    // 20 Hz at +10 dB
  EXPECT_EQ(s.pixel(0, 543, 150), 14);  // the right edge keeps the graph colour
  EXPECT_EQ(s.pixel(0, 300, 78), 12);   // 0 dB elsewhere
  EXPECT_EQ(s.colourRgb(0), egaPaletteRgb(1));
  EXPECT_EQ(s.cell(2, 72).fg, 14);
  EXPECT_EQ(s.cell(2, 1).fg, 14);  // the figures again in the graph colour
}

TEST(ResponseGraph, TwoColourScreensDrawEverythingInWhite) {
  for (const char* type : {"HERC", "CGA"}) {
    Harness h;
    h.program.settings.displayType = type;
    const ScreenModel s = graphAtKeyWait(h);
    for (std::uint8_t p : s.pagePixels(0)) ASSERT_LE(p, 1) << type;
    EXPECT_EQ(s.colourRgb(1), 0xFFFFFFu);
  }
}

// The number of drawn segments, counted on the text screen of an unknown
// display type, where each line of the frame, grid and curve fails with 5.
int failedLines(int resolution) {
  Harness h;
  h.program.settings.displayType = "MONO";
  h.program.settings.plotResolution = static_cast<std::int16_t>(resolution);
  h.keys().type("x");
  showResponseGraph(h.program);
  return test::reportCount(h.fake.sound);
}

// The segments of each resolution are counted in graph_layout_test.cpp.
TEST(ResponseGraph, EveryLineIsAStepOfItsOwn) {
  constexpr int kFrameAndGrid = 1 + 9 + 5;
  EXPECT_EQ(failedLines(2), kFrameAndGrid + 90);
  EXPECT_EQ(failedLines(20), kFrameAndGrid + 9);
}

TEST(ResponseGraph, UnknownDisplayTypeDrawsOnTheTextScreen) {
  Harness h;
  h.program.settings.displayType = "MONO";
  h.program.driver.name = "TWEETER";
  h.program.settings.plotResolution = 20;
  h.screen().print("old screen");
  std::vector<int> codes;
  ScreenModel shown;
  h.keys().onWait = [&] { shown = h.screen(); };
  h.keys().type("x");
  showResponseGraph(h.program);
  EXPECT_EQ(shown.mode(), ScreenMode::Text80);
  // 24 reports of code 5 scrolled through; the labels and figures follow them.
  std::string all;
  for (int r = 1; r <= 25; ++r) all += test::row(shown, r) + "\n";
  EXPECT_EQ(all.find("old screen"), std::string::npos);
  EXPECT_NE(all.find("AN ERROR HAS OCCURRED- THE ERROR CODE= 5"), std::string::npos);
  // The reports scrolled the screen; the figures were printed over it afterwards.
  EXPECT_EQ(test::row(shown, 24).substr(11, 7), "TWEETER") << test::dump(shown);
  EXPECT_EQ(test::row(shown, 2).substr(0, 6), "VOLUME");
  EXPECT_EQ(test::row(shown, 3).substr(0, 7), " 0 ft^3");
  EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
  EXPECT_EQ(h.screen().foreground(), 14);
  EXPECT_EQ(h.screen().background(), 1);
}

TEST(ResponseGraph, AModeTheDisplayCannotShowLeavesTheTextScreen) {
  Harness h;
  h.program.settings.displayType = "VGA";
  h.program.settings.plotResolution = 20;
  h.fake.display.unsupported.insert(ScreenMode::Color640x480);
  ScreenModel shown;
  h.keys().onWait = [&] { shown = h.screen(); };
  h.keys().type("x");
  showResponseGraph(h.program);
  EXPECT_EQ(shown.mode(), ScreenMode::Text80);
  // The switch and the window fail, then every line of frame, grid and curve.
  EXPECT_EQ(test::reportCount(h.fake.sound), 2 + 1 + 9 + 5 + 9);
  EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
  EXPECT_EQ(h.screen().foreground(), 14);
  EXPECT_EQ(h.screen().background(), 1);
}

TEST(ResponseGraph, ReturnsToTheTextScreenWithItsColours) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.type);
    Harness h;
    h.program.settings.displayType = l.type;
    h.program.settings.textColor = 10;
    h.program.settings.backgroundColor = 4;
    h.keys().extended(59);  // any key, an extended one too
    showResponseGraph(h.program);
    EXPECT_EQ(h.keys().waits, 1);
    EXPECT_TRUE(h.keys().keys.empty());
    const ScreenModel& s = h.screen();
    EXPECT_EQ(s.mode(), ScreenMode::Text80);
    const bool herc = std::string(l.type) == "HERC";
    EXPECT_EQ(s.foreground(), herc ? 7 : 10);
    EXPECT_EQ(s.background(), herc ? 0 : 4);
    for (int r = 1; r <= 25; ++r) EXPECT_ROW(s, r, "");
    EXPECT_EQ(test::reportCount(h.fake.sound), 0);
  }
}

TEST(ResponseGraph, LeavesTheRecordsAlone) {
  Harness h;
  h.program.settings.displayType = "VGA";
  h.program.design.designType = kSealed;
  h.program.design.boxVolume = 2.5;
  h.program.responseDb[40] = -7.25;
  const ResponseTable before = h.program.responseDb;
  const Settings settings = h.program.settings;
  graphAtKeyWait(h);
  EXPECT_EQ(h.program.responseDb, before);
  EXPECT_EQ(h.program.design.boxVolume, 2.5);
  EXPECT_EQ(h.program.settings.plotColor, settings.plotColor);
  EXPECT_EQ(h.program.settings.displayType, "VGA");
}

TEST(ResponseGraph, ExtremeRecordsNeitherCrashNorLeaveThePlot) {
  constexpr double kMax = std::numeric_limits<double>::max();
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.type);
    Harness h;
    h.program.settings.displayType = l.type;
    h.program.settings.plotResolution = 1;
    for (int f = 0; f <= 200; ++f)
      h.program.responseDb[static_cast<size_t>(f)] = f % 2 ? kMax : -kMax;
    h.program.design.designType = kOptimalPorted;
    h.program.design.boxVolume = kMax;
    h.program.design.tuningFrequency = -1e300;
    h.program.design.ventedF3 = 0;
    h.program.driver.name = std::string(300, 'N');
    const ScreenModel s = graphAtKeyWait(h);
    EXPECT_EQ(s.mode(), l.mode);
    EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
  }
}

TEST(ResponseGraph, WritesAPictureOfEachDisplayType) {
  for (const Layout& l : kLayouts) {
    Harness h;
    h.program.settings.displayType = l.type;
    h.program.driver.name = "SAMPLE 12 INCH";
    h.program.design.designType = kOptimalPorted;
    h.program.design.boxVolume = 2.14;
    h.program.design.tuningFrequency = 31.6;
    h.program.design.ventedF3 = 33.4;
    h.program.driver.fs = 30;
    h.program.driver.qts = 0.4;
    h.program.driver.vas = 3;
    h.program.design.boxVolume = 2;
    h.program.design.tuningFrequency = 30;
    h.program.settings.plotResolution = 1;
    computeVentedResponse(h.program);
    const ScreenModel s = graphAtKeyWait(h);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(s.widthPx()) * s.heightPx() * 3);
    for (std::uint8_t p : s.pagePixels(0)) {
      const std::uint32_t c = s.colourRgb(p);
      rgb.push_back(static_cast<std::uint8_t>(c >> 16));
      rgb.push_back(static_cast<std::uint8_t>(c >> 8));
      rgb.push_back(static_cast<std::uint8_t>(c));
    }
    const std::string png = encodePng(rgb, s.widthPx(), s.heightPx());
    // Kept in the build folder for a person to look at.
    std::ofstream(std::string(SONAVENT_BINARY_DIR) + "/response_graph_" + l.type + ".png",
                  std::ios::binary)
        << png;

    SCOPED_TRACE(l.type);
    const test::RgbImage picture = test::decodePng(png);
    ASSERT_EQ(picture.width, s.widthPx());
    ASSERT_EQ(picture.height, s.heightPx());
    int differing = 0;
    for (int y = 0; y < s.heightPx(); ++y) {
      for (int x = 0; x < s.widthPx(); ++x) {
        differing += picture.at(x, y) != s.colourRgb(s.pixel(0, x, y));
      }
    }
    EXPECT_EQ(differing, 0);
    // The graph is in it: the frame's corner stands out from the background.
    EXPECT_NE(picture.at(l.grid_cols[0], l.level_rows[0]), picture.at(0, 0));
  }
}

}  // namespace
}  // namespace sv
