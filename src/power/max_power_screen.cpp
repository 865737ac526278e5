#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/checked_math.h"
#include "core/figure.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "power/screens.h"

namespace sv {

namespace {

// The steps of the table lines: each runs once per line, so a fault that every
// line meets (no driver entered) is reported on the first line it occurs, not
// nineteen times over.
class TableSteps {
 public:
  explicit TableSteps(Program& program) : program_(program) {}

  template <class Formula>
  Figure compute(int stepNumber, Formula&& formula) {
    try {
      return formula();
    } catch (const ProgramError& e) {
      if (reported_.insert({stepNumber, e.code}).second) raiseError(program_, e.code);
      return std::nullopt;
    }
  }

 private:
  Program& program_;
  std::set<std::pair<int, int>> reported_;
};

// The table line's fields, each with the literal text before it; together they
// are "    ###                    ###.##" and "              ###.#             ###.##".
constexpr const char* kFrequencyField = "    ###";
constexpr const char* kResponseField = "                    ###.##";
constexpr const char* kPowerField = "              ###.#";
constexpr const char* kSplField = "             ###.##";

// A field whose value could not be computed stays blank.
std::string field(const char* mask, const Figure& value) {
  if (value) return formatMask(mask, *value);
  return std::string(std::string_view(mask).size(), ' ');
}

bool isPorted(const CurrentDesign& design) {
  return design.designType == kOptimalPorted || design.designType == kNonOptimalPorted;
}

void showNotice(Program& program) {
  clearScreen(program);
  printLineAt(program, 3, 10, "MAXIMUM POWER & SPL RELATIONSHIPS");
  printLineAt(program, 7, 10, "Power values will be based on the current active");
  printLineAt(program, 8, 10, "design, ie: the last design entered into the program.");
  printLineAt(program, 9, 10, "If you have yet to calculate a design, please hit");
  printLineAt(program, 10, 10, "'R' to return to the main menu.  hit any other key");
  printLineAt(program, 11, 10, "to continue with this selection.");
}

void askEntries(Program& program) {
  PowerEntries& e = program.power;
  DriverRecord& d = program.driver;
  clearScreen(program);
  endLines(program, 3);
  promptField(program, "Enter actual moving diameter in inches", e.coneDiameter, 1, 999);
  promptField(program, "Enter p-p driver excursion in inches", e.peakToPeakExcursion, 0.01f, 6);
  promptField(program, "Enter maximum input in Watts RMS", e.maxInputPower, 0.01f, 999);
  promptField(program, "Enter DC resistance in ohms", d.voiceCoilResistance, 0.01f, 999);
  promptField(program, "Enter electrical Q [Qes]", d.qes, 0.01f, 999);
}

}  // namespace

void MaxPowerScreen(Program& program) {
  showNotice(program);
  if (isKey(waitForKey(program), 'R')) return;
  askEntries(program);

  const double D = program.power.coneDiameter;
  const double X = program.power.peakToPeakExcursion;
  const double P = program.power.maxInputPower;
  const double re = program.driver.voiceCoilResistance;
  const double qes = program.driver.qes;
  const double fs = program.driver.fs;
  const double qts = program.driver.qts;
  const double vas = program.driver.vas;
  const CurrentDesign& design = program.design;

  // Driver constants: the voltage at rated power, the pressure factor and the
  // low-frequency excursion per volt (metres per volt).
  const Figure vmax = compute(program, [&] { return squareRoot(checked(re * P)); });
  const Figure g = compute(program, [&] {
    return squareRoot(divide(divide(checked(fs * fs * fs * vas), qes), re)) / 753;
  });
  const Figure kx = compute(program, [&] {
    return divide(0.3535f * squareRoot(divide(divide(divide(vas, fs), qes), re)), D * D);
  });

  // Every design is modelled as a vented box; a sealed one (or none) as a box
  // tuned far below Fs with losses high enough to act closed.
  Figure h;
  Figure alpha;
  double ql = 0;
  if (isPorted(design)) {
    h = compute(program, [&] { return divide(design.tuningFrequency, fs); });
    alpha = compute(program, [&] { return divide(vas, design.boxVolume); });
    ql = 7;
  } else {
    h = static_cast<double>(0.0001f);
    ql = 10000;
    alpha = design.alpha;
  }
  Figure sh, a1, a2, a3, f0;
  if (known(h)) sh = compute(program, [&] { return squareRoot(*h); });
  if (known(sh)) {
    a1 = compute(program, [&] { return checked(*sh / ql + divide(divide(1, qts), *sh)); });
  }
  if (known(h, alpha)) {
    a2 = compute(program, [&] {
      return checked(divide(1, qts) / ql + divide(checked(1 + *alpha + *h * *h), *h));
    });
  }
  if (known(sh)) {
    a3 = compute(program, [&] { return checked(divide(*sh, qts) + divide(1 / ql, *sh)); });
  }
  if (known(sh)) f0 = compute(program, [&] { return checked(fs * *sh); });

  clearScreen(program);
  printAt(program, 2, 5, "FREQ");
  printAt(program, 2, 25, "RESPONSE (dB)");
  printAt(program, 2, 45, "MAX PWR.(RMS)");
  printAt(program, 2, 65, "SPL (dB)");
  endLines(program, 2);

  TableSteps table(program);
  for (int f = 20; f <= 200; f += 10) {
    // Every value of a line starts empty: no line shows another line's figure.
    Figure x, mag, disp, vx, v, db, spl, watts;
    if (known(f0)) x = table.compute(1, [&] { return divide(f, *f0); });
    if (known(x, a1, a2, a3)) {
      mag = table.compute(2, [&] {
        const double x2 = *x * *x;
        const double x4 = x2 * x2;
        const double real = x4 - *a2 * x2 + 1;
        const double imaginary = *a1 * x2 * *x - *a3 * *x;
        return divide(x4, squareRoot(checked(real * real + imaginary * imaginary)));
      });
    }
    if (known(x, mag, h)) {
      disp = table.compute(3, [&] {
        const double x2 = *x * *x;
        const double stiffness = divide(x2, *h) - 1;
        const double loss = *x / ql;
        const double magnitude =
            squareRoot(checked(stiffness * stiffness + divide(loss * loss, *h)));
        return divide(checked(magnitude * *mag), checked(x2 * x2));
      });
    }
    if (known(kx, disp)) {
      vx = table.compute(4, [&] { return divide(divide(divide(X, *kx), *disp), 39.37f); });
    }
    if (known(vmax, vx)) v = *vmax > *vx ? *vx : *vmax;
    if (known(mag)) db = table.compute(6, [&] { return 20 * log10Checked(*mag); });
    if (known(mag, g, v)) {
      spl = table.compute(7, [&] { return 20 * log10Checked(checked(*mag * *g * *v * 50000)); });
    }
    if (known(v)) watts = table.compute(8, [&] { return divide(checked(*v * *v), re); });

    printLine(program, formatMask(kFrequencyField, f) + field(kResponseField, db) +
                           field(kPowerField, watts) + field(kSplField, spl));
  }

  printAt(program, 24, 23, "HIT ANY KEY TO RETURN TO MAIN MENU");
  waitForKey(program);
}

}  // namespace sv
