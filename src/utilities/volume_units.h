#pragma once

#include <string_view>

namespace sv {

enum class VolumeUnit { None, Litres, CubicFeet };

// The unit an entry such as "99.9L" names by its last character: L or F in
// either case; None for any other character or an empty entry.
VolumeUnit unitOfEntry(std::string_view entry);

// The number an entry begins with, 0 when it does not begin with one; 6 when it
// is too large for a double.
double volumeOfEntry(std::string_view entry);

// The converted volume, held in single precision as the answer shows it; 6 when
// it lies beyond that range.
double litresToCubicFeet(double litres);
double cubicFeetToLitres(double cubicFeet);

}  // namespace sv
