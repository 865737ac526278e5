#include "response/comparison_axes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sv {
namespace {

std::vector<std::string> labels(const std::vector<AxisTick>& ticks) {
  std::vector<std::string> out;
  for (const AxisTick& t : ticks) {
    if (!t.label.empty()) out.push_back(t.label);
  }
  return out;
}

TEST(ComparisonAxes, FrequencyTicksByTheWidthOfTheRange) {
  struct Case {
    double from, to;
    std::vector<std::string> labels;
    size_t lines;
  };
  const Case cases[] = {
      {20, 200, {"20", "30", "40", "50", "60", "80", "100", "200"}, 10},
      {10, 1000, {"10", "20", "50", "100", "200", "500", "1k"}, 19},
      {20, 20000, {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}, 28},
      {1, 100000, {"1", "10", "100", "1k", "10k", "100k"}, 16},
      {0.5, 3, {"0.5", "0.6", "0.8", "1", "2", "3"}, 8},
      // Fewer than two labels: the ends are labelled as well.
      {45, 55, {"45", "50", "55"}, 3},
  };
  for (const Case& c : cases) {
    const std::vector<AxisTick> ticks = frequencyTicks(c.from, c.to);
    EXPECT_EQ(labels(ticks), c.labels) << c.from << " " << c.to;
    EXPECT_EQ(ticks.size(), c.lines) << c.from << " " << c.to;
    for (const AxisTick& t : ticks) {
      EXPECT_GE(t.value, c.from * (1 - 1e-9)) << t.label;
      EXPECT_LE(t.value, c.to * (1 + 1e-9)) << t.label;
    }
  }
  EXPECT_TRUE(frequencyTicks(200, 20).empty());
  EXPECT_TRUE(frequencyTicks(0, 20).empty());
}

TEST(ComparisonAxes, LinearAxesTakeWholeNiceSteps) {
  struct Case {
    double low, high;
    int steps;
    double axisLow, axisHigh, step;
  };
  const Case cases[] = {
      {-37.2, 3.4, 8, -40, 10, 10},   {-0.013, 0.004, 5, -0.015, 0.005, 0.005},
      {84.02, 109.19, 6, 80, 110, 5}, {0.8, 12.6, 6, 0, 14, 2},
      {-2, -2, 5, -3, -1, 0.5},       {100, 100, 5, 90, 110, 5},
  };
  for (const Case& c : cases) {
    const LinearAxis axis = linearAxis(c.low, c.high, c.steps);
    EXPECT_DOUBLE_EQ(axis.low, c.axisLow) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.high, c.axisHigh) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.step, c.step) << c.low << " " << c.high;
  }
  const LinearAxis phase = angleAxis(2.1, 357.4, 8);
  EXPECT_EQ(phase.low, 0);
  EXPECT_EQ(phase.high, 360);
  EXPECT_EQ(phase.step, 45);
  EXPECT_EQ(angleAxis(20, 170, 6).step, 30);
}

TEST(ComparisonAxes, LinearTickLabels) {
  EXPECT_EQ(labels(linearTicks({-40, 10, 10})),
            (std::vector<std::string>{"-40", "-30", "-20", "-10", "0", "10"}));
  EXPECT_EQ(labels(linearTicks({-0.015, 0.005, 0.005})),
            (std::vector<std::string>{"-0.015", "-0.010", "-0.005", "0.000", "0.005"}));
  EXPECT_EQ(labels(linearTicks({0, 1, 0.2})),
            (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
  EXPECT_TRUE(linearTicks({0, 1, 0}).empty());
}

}  // namespace
}  // namespace sv
