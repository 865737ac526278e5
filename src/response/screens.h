#pragma once

namespace sv {

struct Program;

// Draws the response of the current design, waits for a key, returns to the text screen.
void showResponseGraph(Program& program);

}  // namespace sv
