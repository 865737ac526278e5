#pragma once

namespace sv {

struct Program;

// Menu #2 selection 5.
void DisplaySetup(Program& program);

}  // namespace sv
