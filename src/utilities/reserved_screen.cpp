#include "core/program.h"
#include "core/prompts.h"
#include "utilities/screens.h"

namespace sv {

void ReservedScreen(Program& program) {
  clearScreen(program);
  printLineAt(program, 12, 20, "This area reserved for future additions.");
  endLines(program, 1);

  const double r = program.random();
  if (r > 0.5) {
    printLineAt(program, 14, 14, "You think education is expensive.... try ignorance!");
  } else if (r > 0.25) {
    printLineAt(program, 14, 15, "On the other hand, we know some EEs who can't get");
    printLineAt(program, 15, 15, "the polarity right when screwing in a light bulb!");
  } else {
    printLineAt(program, 14, 16, "The VGA opening screen reminded you of what!!!");
  }

  // Keys typed meanwhile stay waiting for the menu.
  pauseSeconds(program, 4);
}

}  // namespace sv
