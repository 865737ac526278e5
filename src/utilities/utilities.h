#pragma once

namespace sv {

struct Program;

// Entries of the crossover designer kept from one visit to the next.
struct CrossoverInputs {
  double wayCount = 0;
  double wooferImpedance = 0;    // ohms
  double tweeterImpedance = 0;   // ohms
  double midrangeImpedance = 0;  // ohms
  double wooferCrossover = 0;    // hertz
  double tweeterCrossover = 0;   // hertz
};

// Menu #2 selections 1, 2, 3, 4 and 8.
void VentLengthCalculator(Program& program);
void EnclosureDimensions(Program& program);
void VolumeConversion(Program& program);
void CrossoverDesigner(Program& program);
void ReservedScreen(Program& program);

}  // namespace sv
