#pragma once

namespace sv {

// The length in inches of a round vent tube of tubeDiameter inches inside that
// tunes a box of boxVolume cubic feet to tuningFrequency hertz; negative when
// the tube is too narrow for that box and tuning.
double ventLength(double tubeDiameter, double tuningFrequency, double boxVolume);

}  // namespace sv
