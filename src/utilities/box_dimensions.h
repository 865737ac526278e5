#pragma once

namespace sv {

// Inside dimensions of a box in golden-rectangle proportions, inches.
struct BoxDimensions {
  double height = 0;
  double width = 0;
  double depth = 0;
};

// The volume to build for a design of boxVolume cubic feet: ten percent more
// for braces and internal parts.
double enlargedVolume(double boxVolume);

// Height, width and depth (1.618 : 1 : 0.618) for the enlarged volume of a
// design of boxVolume cubic feet.
BoxDimensions goldenBox(double boxVolume);

}  // namespace sv
