#pragma once

namespace sv {

struct Program;

// Sends the design report to the printer.
void printDesign(Program& program);

// Main menu selections 2, 3 and 4.
void OptimumPortedDesign(Program& program);
void ModifiedPortedDesign(Program& program);
void SealedDesign(Program& program);

}  // namespace sv
