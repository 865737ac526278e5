#include "model/lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sv::model {
namespace {

// The argument of four points at once and of each alone, against the C
// library's, in every quadrant and either side of each reduction (|y| = |x|,
// a ratio of 0.66, the axes).
TEST(Lanes, TheArgumentIsTheLibrarysInEveryLane) {
  const double magnitudes[] = {1e-200, 1e-7, 0.3, 0.659, 0.66, 0.661, 1, 1.5, 1e5, 1e200};
  for (double ry : magnitudes) {
    for (double rx : magnitudes) {
      const double ys[] = {ry, -ry, ry * 0.66, -ry};
      const double xs[] = {rx, rx, -rx, -rx * 0.66};
      const Lanes4 many = argument(loadLanes<Lanes4>(ys), loadLanes<Lanes4>(xs));
      for (int k = 0; k < 4; ++k) {
        const double expected = std::atan2(ys[k], xs[k]);
        const double tolerance = 4e-16 * std::max(1.0, std::abs(expected));
        EXPECT_NEAR(laneOf(many, k), expected, tolerance) << ys[k] << " " << xs[k];
        EXPECT_EQ(argument(ys[k], xs[k]), laneOf(many, k)) << ys[k] << " " << xs[k];
      }
    }
  }
  EXPECT_EQ(argument(0.0, 0.0), 0);
  EXPECT_NEAR(argument(0.0, -1.0), std::numbers::pi, 4e-16);
  EXPECT_NEAR(argument(1.0, 0.0), std::numbers::pi / 2, 4e-16);
}

}  // namespace
}  // namespace sv::model
