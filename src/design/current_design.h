#pragma once

#include <string>

namespace sv {

struct Program;

inline constexpr const char* kOptimalPorted = "optimal ported";
inline constexpr const char* kNonOptimalPorted = "non-optimal, ported";
inline constexpr const char* kSealed = "sealed";

// The last design entered. Only the three design screens write it.
struct CurrentDesign {
  std::string designType;
  double boxVolume = 0;        // cubic feet
  double tuningFrequency = 0;  // hertz
  double ventedF3 = 0;         // hertz
  double qtc = 0;
  double alpha = 0;
  double systemResonance = 0;  // hertz
  double sealedF3 = 0;         // hertz
};

// Sends the design report to the printer.
void printDesign(Program& program);

// Main menu selections 2, 3 and 4.
void OptimumPortedDesign(Program& program);
void ModifiedPortedDesign(Program& program);
void SealedDesign(Program& program);

}  // namespace sv
