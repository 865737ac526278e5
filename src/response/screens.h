#pragma once

namespace sv {

struct Program;

// The response of the current design into the response table, below what the
// calling design screen has printed: a progress line, then the points of the
// grid of the plot resolution. Other entries keep what they held.
void computeSealedResponse(Program& program);
void computeVentedResponse(Program& program);

// Draws the response of the current design on the graphics screen of the display type.
void drawResponseGraph(Program& program);
// Draws it, waits for a key, returns to the text screen.
void showResponseGraph(Program& program);

}  // namespace sv
