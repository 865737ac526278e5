#pragma once

namespace sv {

struct Program;

// Main menu selection 5.
void MaxPowerScreen(Program& program);

}  // namespace sv
