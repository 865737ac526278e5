#include "response/graph_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/program_error.h"

namespace sv {
namespace {

constexpr double kFactor = 0.05;  // freqAxisFactor as start-up sets it

// The ends of the segments of a 1 Hz grid: the axes at every whole frequency.
TEST(GraphLayout, FrequencyAndLevelAxes) {
  ResponseTable levels{};
  levels[20] = 10;
  levels[21] = 0;
  levels[100] = -5;
  levels[200] = -40;
  const std::vector<GraphLine> segments = curveSegments(levels, 1, kFactor);
  const auto from = [&](int f) { return segments[static_cast<size_t>(f - 20)]; };
  EXPECT_EQ(from(20).x1, 150);
  EXPECT_EQ(from(20).y1, 50);
  EXPECT_EQ(from(21).y1, 150);
  EXPECT_EQ(from(100).x1, 639);
  EXPECT_EQ(from(100).y1, 200);
  EXPECT_EQ(from(195).x1, 842);
  EXPECT_EQ(from(199).x2, 850);
  EXPECT_EQ(from(199).y2, 550);
}

TEST(GraphLayout, GridLines) {
  std::vector<double> xs;
  for (const GraphLine& l : frequencyGridLines()) {
    EXPECT_EQ(l.x1, l.x2);
    EXPECT_EQ(l.y1, 50);
    EXPECT_EQ(l.y2, 550);
    xs.push_back(l.x1);
  }
  EXPECT_EQ(xs, (std::vector<double>{150, 361, 484, 571, 639, 695, 742, 782, 818}));
  std::vector<double> ys;
  for (const GraphLine& l : levelGridLines()) {
    EXPECT_EQ(l.x1, 150);
    EXPECT_EQ(l.x2, 850);
    EXPECT_EQ(l.y1, l.y2);
    ys.push_back(l.y1);
  }
  EXPECT_EQ(ys, (std::vector<double>{150, 250, 350, 450, 550}));
}

TEST(GraphLayout, CurveSegmentsByResolution) {
  const ResponseTable flat{};
  EXPECT_EQ(curveSegments(flat, 2, kFactor).size(), 90u);
  EXPECT_EQ(curveSegments(flat, 7, kFactor).size(), 25u);
  EXPECT_EQ(curveSegments(flat, 20, kFactor).size(), 9u);
  EXPECT_EQ(curveSegments(flat, 1, kFactor).size(), 180u);
  // A hand-edited resolution is taken as the nearest one allowed.
  EXPECT_EQ(curveSegments(flat, 0, kFactor).size(), 180u);
  EXPECT_EQ(curveSegments(flat, -3, kFactor).size(), 180u);
  EXPECT_EQ(curveSegments(flat, 200, kFactor).size(), 9u);
}

TEST(GraphLayout, TheCurveJoinsTheLevelsOfTheGrid) {
  ResponseTable levels{};
  levels[20] = 10;
  levels[27] = -40;
  levels[195] = -5;
  levels[200] = 3;  // beyond the last point of a 7 Hz grid
  const std::vector<GraphLine> segments = curveSegments(levels, 7, kFactor);
  EXPECT_EQ(segments.front().x1, 150);
  EXPECT_EQ(segments.front().y1, 50);
  EXPECT_EQ(segments.front().x2, curveSegments(levels, 1, kFactor)[7].x1);
  EXPECT_EQ(segments.front().y2, 550);
  EXPECT_EQ(segments.back().x2, 842);
  EXPECT_EQ(segments.back().y2, 200);
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    EXPECT_EQ(segments[i].x2, segments[i + 1].x1) << i;
    EXPECT_EQ(segments[i].y2, segments[i + 1].y1) << i;
  }
}

TEST(GraphLayout, FigureTexts) {
  EXPECT_EQ(graphFigureText(1.234, "ft^3"), " 1.23 ft^3");
  EXPECT_EQ(graphFigureText(0, "ft^3"), " 0 ft^3");
  EXPECT_EQ(graphFigureText(35.5, "hz"), " 35.5 hz");
  EXPECT_EQ(graphFigureText(-1.005, "hz"), "-1 hz");
  // Too large to round to two decimals: 6, and nothing to print.
  try {
    graphFigureText(1e308, "ft^3");
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 6);
  }
}

}  // namespace
}  // namespace sv
