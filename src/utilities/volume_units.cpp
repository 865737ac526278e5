#include "utilities/volume_units.h"

#include <cfloat>
#include <cmath>

#include "core/checked_math.h"
#include "core/number_format.h"
#include "platform/program_error.h"

namespace sv {

namespace {

// Single-precision factors, used in double arithmetic.
constexpr double kCubicFeetPerLitre = 0.03531466f;
constexpr double kLitresPerCubicFoot = 28.316847f;

// A product held in single precision: a result beyond its range is an overflow.
double toSingle(double value) {
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) throw ProgramError{err::kOverflow};
  return static_cast<float>(value);
}

}  // namespace

VolumeUnit unitOfEntry(std::string_view entry) {
  if (entry.empty()) return VolumeUnit::None;
  switch (entry.back()) {
    case 'L':
    case 'l':
      return VolumeUnit::Litres;
    case 'F':
    case 'f':
      return VolumeUnit::CubicFeet;
    default:
      return VolumeUnit::None;
  }
}

double volumeOfEntry(std::string_view entry) {
  return checked(textToNumber(entry));
}

double litresToCubicFeet(double litres) {
  return toSingle(kCubicFeetPerLitre * litres);
}

double cubicFeetToLitres(double cubicFeet) {
  return toSingle(kLitresPerCubicFoot * cubicFeet);
}

}  // namespace sv
