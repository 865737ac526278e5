#pragma once

namespace sv {

struct Program;

// Entries of the power screen kept from one visit to the next.
struct PowerEntries {
  double coneDiameter = 0;         // inches
  double peakToPeakExcursion = 0;  // inches
  double maxInputPower = 0;        // watts RMS
};

// Main menu selection 5.
void MaxPowerScreen(Program& program);

}  // namespace sv
