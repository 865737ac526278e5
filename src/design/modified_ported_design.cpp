#include "core/program.h"
#include "core/prompts.h"
#include "design/driver_entry.h"
#include "design/screens.h"
#include "response/screens.h"

namespace sv {

namespace {

// Volume and tuning chosen by the user, then the curve at once.
void enterDesign(Program& program) {
  CurrentDesign& design = program.design;
  enterDesignDriver(program, 24, "MODIFIED PORTED ENCLOSURE SYSTEM", kNonOptimalPorted);
  promptField(program, "Enter enclosure volume in cubic feet", design.boxVolume, 0.01f, 1000000.0f);
  promptField(program, "Enter enclosure tuning", design.tuningFrequency, 1.0f, 999.0f);
  computeVentedResponse(program);
  showResponseGraph(program);
}

}  // namespace

void ModifiedPortedDesign(Program& program) {
  for (;;) {
    enterDesign(program);
    clearScreen(program);
    printLineAt(program, 10, 20, "Press R to repeat the design routine,");
    printLineAt(program, 12, 20, "      P to print the data, or");
    printLineAt(program, 14, 20, "      any other key to return to the main menu.");
    const std::string key = waitForKey(program);
    if (isKey(key, 'R')) continue;
    if (isKey(key, 'P')) printDesign(program);
    return;
  }
}

}  // namespace sv
