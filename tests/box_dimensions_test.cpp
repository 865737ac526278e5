#include "utilities/box_dimensions.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// 1.618 times 0.618 is 0.999924: the box is a little smaller than the enlarged volume.
TEST(BoxDimensions, GoldenProportionsOfTheEnlargedVolume) {
  for (double boxVolume : {0.01, 1.0, 2.0, 100.0}) {
    const BoxDimensions box = goldenBox(boxVolume);
    const double cubicInches = 1728 * enlargedVolume(boxVolume);
    EXPECT_NEAR(box.height * box.width * box.depth / cubicInches, 0.999924, 1e-6) << boxVolume;
    EXPECT_NEAR(box.height / box.width, 1.618, 1e-6) << boxVolume;
    EXPECT_NEAR(box.depth / box.width, 0.618, 1e-6) << boxVolume;
  }
}

}  // namespace
}  // namespace sv
