#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "core/checked_math.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "utilities/screens.h"

namespace sv {

namespace {

// Single-precision factors, used in double arithmetic.
constexpr double kCubicFeetPerLitre = 0.03531466f;
constexpr double kLitresPerCubicFoot = 28.316847f;

constexpr int kRefusalToneHz = 50;
constexpr int kRefusalToneTicks = 5;

// A product held in single precision: a result beyond its range is an overflow.
double toSingle(double value) {
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) throw ProgramError{err::kOverflow};
  return static_cast<float>(value);
}

std::string shown(double value) {
  return formatPlain(roundDecimals(value, 4));
}

// The working values of one pass; a step that failed leaves its value unknown.
struct Conversion {
  std::optional<double> value;
  std::optional<double> cubicFeet;
  std::optional<double> litres;
};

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

    Conversion c;
    step(program, [&] { c.value = checked(textToNumber(entry)); });
    const double value = c.value.value_or(0);
    step(program, [&] { c.cubicFeet = toSingle(kCubicFeetPerLitre * value); });
    step(program, [&] { c.litres = toSingle(kLitresPerCubicFoot * value); });
    bool refused = true;

    // Only the last character names the unit. An answer whose number could not be
    // computed has been reported already and is not shown.
    const char unit = entry.empty() ? '\0' : entry.back();
    if (unit == 'L' || unit == 'l') {
      if (c.value && c.cubicFeet) {
        printLineAt(program, 15, 22,
                    shown(*c.value) + "liters =" + shown(*c.cubicFeet) + "cubic feet");
      }
      refused = false;
    }
    if (unit == 'F' || unit == 'f') {
      if (c.value && c.litres) {
        printLineAt(program, 15, 22,
                    shown(*c.value) + "cubic feet =" + shown(*c.litres) + "liters");
      }
      refused = false;
    }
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
