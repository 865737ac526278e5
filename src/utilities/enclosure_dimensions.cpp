#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "utilities/box_dimensions.h"
#include "utilities/screens.h"

namespace sv {

namespace {

constexpr struct {
  int row;
  const char* text;
} kExplanation[] = {
    {3, "The following internal dimensions will produce"},
    {4, "an enclosure based on golden rectangle proportions,"},
    {5, "minimizing resonance problems, and having a pleasing"},
    {6, "appearance. (volume is the current working volume"},
    {7, "plus ten percent for braces and internal parts.)"},
    {9, "Note: parallel wall enclosures do not typically"},
    {10, "achieve maximum performance- use with caution!"},
};

}  // namespace

void EnclosureDimensions(Program& program) {
  clearScreen(program);
  for (const auto& line : kExplanation) printLineAt(program, line.row, 14, line.text);

  const double boxVolume = program.design.boxVolume;
  printLineAt(program, 12, 22,
              formatMask("Enclosure volume= ###.## cubic feet", enlargedVolume(boxVolume)));
  const BoxDimensions box = goldenBox(boxVolume);
  printLineAt(program, 14, 29, formatMask("Height =###.## inches", box.height));
  printLineAt(program, 15, 29, formatMask("Width  =###.## inches", box.width));
  printLineAt(program, 16, 29, formatMask("Depth  =###.## inches", box.depth));
  printLineAt(program, 20, 24, "Hit any key to return to menu #2");
  waitForKey(program);
}

}  // namespace sv
