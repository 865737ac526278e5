#include "response/response.h"
#include "shell/program.h"
#include "shell/prompts.h"

namespace sv {

// First cut: the progress lines only; the table is filled by the response work.
void computeSealedResponse(Program& program) {
  endLines(program, 2);
  printLine(program, " calculating . . .");
}

void computeVentedResponse(Program& program) {
  endLines(program, 2);
  printLine(program, " calculating . . . .");
}

float ventedDeviationDb(double, double, double) { return 0; }

float sealedResonance(double qtc, double fs, double qts) {
  return static_cast<float>(fs * qtc / qts);
}

}  // namespace sv
