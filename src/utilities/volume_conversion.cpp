#include <string>

#include "core/figure.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "utilities/screens.h"
#include "utilities/volume_units.h"

namespace sv {

namespace {

constexpr int kRefusalToneHz = 50;
constexpr int kRefusalToneTicks = 5;

std::string shown(double value) {
  return formatPlain(roundDecimals(value, 4));
}

}  // namespace

void VolumeConversion(Program& program) {
  for (;;) {
    clearScreen(program);
    printLineAt(program, 3, 24, "LITER <==> CUBIC FOOT CONVERSION");
    printLineAt(program, 8, 15, "Enter the volume, followed by L or F to indicate");
    printLineAt(program, 9, 15, "liters or cubic feet (such as 99.9L).  The answer");
    printLineAt(program, 10, 15, "will be returned in the opposite units.");

    program.screen().locate(12, 15);
    const std::string entry = entryText(readLine(program));

    const Figure value = compute(program, [&] { return volumeOfEntry(entry); });
    Figure cubicFeet;
    Figure litres;
    if (known(value)) {
      cubicFeet = compute(program, [&] { return litresToCubicFeet(*value); });
      litres = compute(program, [&] { return cubicFeetToLitres(*value); });
    }

    // Only the last character names the unit. An answer whose number could not be
    // computed has been reported already and is not shown.
    const VolumeUnit unit = unitOfEntry(entry);
    if (unit == VolumeUnit::Litres && known(value, cubicFeet)) {
      printLineAt(program, 15, 22, shown(*value) + "liters =" + shown(*cubicFeet) + "cubic feet");
    }
    if (unit == VolumeUnit::CubicFeet && known(value, litres)) {
      printLineAt(program, 15, 22, shown(*value) + "cubic feet =" + shown(*litres) + "liters");
    }
    const bool refused = unit == VolumeUnit::None;
    if (refused) {
      program.platform.sound.note(kRefusalToneHz, kRefusalToneTicks);
      printLineAt(program, 16, 22, "INCORRECT FORMAT- USE L OR F SUFFIX!");
    }
    printLineAt(program, 22, 33, "Hit any key");
    waitForKey(program);
    if (!refused) return;
  }
}

}  // namespace sv
