#pragma once

#include <array>
#include <cstdint>
#include <string>

// The records that live for the whole run. No screen is declared here, so any
// front end (the screens, the command line) can use them.

namespace sv {

struct Settings {
  std::string displayType;
  std::int16_t textColor = 0;
  std::int16_t backgroundColor = 0;
  std::int16_t graphColor = 0;
  std::int16_t graphBackground = 0;
  std::int16_t plotColor = 0;
  std::int16_t plotResolution = 0;  // hertz
  std::string driverPath;
};

// The one driver the program works on. Only name, fs, qts and vas go to a driver file.
struct DriverRecord {
  std::string name;
  double fs = 0;  // hertz
  double qts = 0;
  double vas = 0;                  // cubic feet
  double voiceCoilResistance = 0;  // ohms
  double qes = 0;
};

// Entries of the driver parameter calculator kept from one visit to the next.
struct MeasurementInputs {
  double impedanceAtFs = 0;   // ohms
  double lowerFrequency = 0;  // hertz
  double upperFrequency = 0;  // hertz
  double testBoxVolume = 0;   // cubic feet
  double boxResonance = 0;    // hertz
};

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

// Levels in dB indexed by whole frequency 0 ... 200 hertz.
using ResponseTable = std::array<double, 201>;

// Entries of the power screen kept from one visit to the next.
struct PowerEntries {
  double coneDiameter = 0;         // inches
  double peakToPeakExcursion = 0;  // inches
  double maxInputPower = 0;        // watts RMS
};

// Entries of the crossover designer kept from one visit to the next.
struct CrossoverInputs {
  double wayCount = 0;
  double wooferImpedance = 0;    // ohms
  double tweeterImpedance = 0;   // ohms
  double midrangeImpedance = 0;  // ohms
  double wooferCrossover = 0;    // hertz
  double tweeterCrossover = 0;   // hertz
};

}  // namespace sv
