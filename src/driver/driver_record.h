#pragma once

#include <string>

namespace sv {

struct Program;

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

// Main menu selections 1 and 7.
void loadDriverFile(Program& program);
void saveDriverFile(Program& program);
// Menu #2 selection 6.
void DriverParameterCalculator(Program& program);

}  // namespace sv
