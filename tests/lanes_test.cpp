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

// a b + c four at a time: rounded once by the instruction in the version for
// processors with FMA, and in the default version as the compiler's target
// allows, the lanes agreeing with one point alone; on a product whose low half
// a multiply and an add round away. (Its versions pass lanes through memory:
// a vector result passes differently with and without AVX.)
template <bool Instruction>
[[gnu::always_inline]] inline void multiplyAddFour(const double* a, const double* b,
                                                   const double* c, double* r) {
  storeLanes(
      multiplyAdd<Instruction>(loadLanes<Lanes4>(a), loadLanes<Lanes4>(b), loadLanes<Lanes4>(c)),
      r);
}
SONAVENT_FUSED_VERSIONS(void multiplyAddWhereFast(const double* a, const double* b, const double* c,
                                                  double* r),
                        multiplyAddFour, (a, b, c, r))

TEST(Lanes, AMultiplyAddIsFusedWhereTheProcessorCan) {
  const double e = std::ldexp(1.0, -30);
  const double as[] = {1 + e, -3.5, 1e300, 0.1};
  const double bs[] = {1 - e, 7.25, 1e10, 10};
  const double cs[] = {-1, 1e-20, -1e308, -1};
  double portable[4];
  double fast[4];
  multiplyAddFour<false>(as, bs, cs, portable);
  multiplyAddWhereFast(as, bs, cs, fast);
#ifdef SONAVENT_FUSED_INSTRUCTION
  const bool fastIsFused = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  const bool fastIsFused = false;
#endif
#ifdef __FP_FAST_FMA
  const bool portableIsFused = true;
#else
  const bool portableIsFused = false;
#endif
  for (int k = 0; k < 4; ++k) {
    const double once = std::fma(as[k], bs[k], cs[k]);
    const double twice = as[k] * bs[k] + cs[k];
    EXPECT_EQ(portable[k], portableIsFused ? once : twice) << k;
    EXPECT_EQ(fast[k], fastIsFused ? once : portable[k]) << k;
    EXPECT_EQ(multiplyAdd<false>(as[k], bs[k], cs[k]), portable[k]) << k;
  }
  EXPECT_EQ(std::fma(as[0], bs[0], cs[0]), -e * e);  // 1 - e^2 - 1
  EXPECT_EQ(as[0] * bs[0] + cs[0], 0);
}

}  // namespace
}  // namespace sv::model
