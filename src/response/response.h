#pragma once

namespace sv {

struct Program;

void computeSealedResponse(Program& program);
void computeVentedResponse(Program& program);
float ventedDeviationDb(double qts, double vas, double vb);
float sealedResonance(double qtc, double fs, double qts);

}  // namespace sv
