#pragma once

namespace sv {

struct Program;

// Menu #2 selections 1, 2, 3, 4 and 8.
void VentLengthCalculator(Program& program);
void EnclosureDimensions(Program& program);
void VolumeConversion(Program& program);
void CrossoverDesigner(Program& program);
void ReservedScreen(Program& program);

}  // namespace sv
