#pragma once

namespace sv {

struct Program;

// Main menu selections 1 and 7.
void loadDriverFile(Program& program);
void saveDriverFile(Program& program);
// Menu #2 selection 6.
void DriverParameterCalculator(Program& program);

}  // namespace sv
