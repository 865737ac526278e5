#pragma once

#include <array>

namespace sv {

struct Program;

// Levels in dB indexed by whole frequency 0 ... 200 hertz.
using ResponseTable = std::array<double, 201>;

void computeSealedResponse(Program& program);
void computeVentedResponse(Program& program);
float ventedDeviationDb(double qts, double vas, double vb);
float sealedResonance(double qtc, double fs, double qts);

// Draws the response of the current design, waits for a key, returns to the text screen.
void showResponseGraph(Program& program);

}  // namespace sv
