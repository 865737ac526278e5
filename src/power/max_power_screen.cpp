#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/figure.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "power/power_table.h"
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
// A field whose value could not be computed stays blank.
constexpr const char* kFrequencyField = "    ###";
constexpr const char* kResponseField = "                    ###.##";
constexpr const char* kPowerField = "              ###.#";
constexpr const char* kSplField = "             ###.##";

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

  const PowerEntries& entries = program.power;
  const CurrentDesign& design = program.design;
  const DriverRecord& driver = program.driver;
  const double re = driver.voiceCoilResistance;
  const double fs = driver.fs;
  const double qts = driver.qts;
  const double vas = driver.vas;

  const Figure vmax = compute(program, [&] { return ratedVoltage(re, entries.maxInputPower); });
  const Figure g = compute(program, [&] { return pressureFactor(fs, vas, driver.qes, re); });
  const Figure kx = compute(
      program, [&] { return excursionFactor(vas, fs, driver.qes, re, entries.coneDiameter); });

  Figure h;
  Figure alpha;
  double ql = 0;
  if (modelledAsPorted(design)) {
    h = compute(program, [&] { return tuningRatio(design.tuningFrequency, fs); });
    alpha = compute(program, [&] { return portedAlpha(vas, design.boxVolume); });
    ql = kPortedBoxLoss;
  } else {
    h = kClosedTuningRatio;
    ql = kClosedBoxLoss;
    alpha = design.alpha;
  }
  Figure sh, a1, a2, a3, f0;
  if (known(h)) sh = compute(program, [&] { return tuningRoot(*h); });
  if (known(sh)) a1 = compute(program, [&] { return coefficientA1(*sh, ql, qts); });
  if (known(h, alpha)) a2 = compute(program, [&] { return coefficientA2(*h, *alpha, ql, qts); });
  if (known(sh)) a3 = compute(program, [&] { return coefficientA3(*sh, ql, qts); });
  if (known(sh)) f0 = compute(program, [&] { return referenceFrequency(fs, *sh); });

  clearScreen(program);
  printAt(program, 2, 5, "FREQ");
  printAt(program, 2, 25, "RESPONSE (dB)");
  printAt(program, 2, 45, "MAX PWR.(RMS)");
  printAt(program, 2, 65, "SPL (dB)");
  endLines(program, 2);

  TableSteps table(program);
  for (int f : powerTableFrequencies()) {
    // Every value of a line starts empty: no line shows another line's figure.
    Figure x, mag, disp, vx, v, db, spl, watts;
    if (known(f0)) x = table.compute(1, [&] { return normalizedFrequency(f, *f0); });
    if (known(x, a1, a2, a3)) {
      mag = table.compute(2, [&] { return responseMagnitude(*x, *a1, *a2, *a3); });
    }
    if (known(x, mag, h)) {
      disp = table.compute(3, [&] { return relativeExcursion(*x, *mag, *h, ql); });
    }
    if (known(kx, disp)) {
      vx = table.compute(
          4, [&] { return excursionLimitedVoltage(entries.peakToPeakExcursion, *kx, *disp); });
    }
    if (known(vmax, vx)) v = usableVoltage(*vmax, *vx);
    if (known(mag)) db = table.compute(6, [&] { return relativeResponseDb(*mag); });
    if (known(mag, g, v)) {
      spl = table.compute(7, [&] { return soundPressureLevelDb(*mag, *g, *v); });
    }
    if (known(v)) watts = table.compute(8, [&] { return maxPowerWatts(*v, re); });

    printLine(program, formatMask(kFrequencyField, f) + formatFigure(kResponseField, db) +
                           formatFigure(kPowerField, watts) + formatFigure(kSplField, spl));
  }

  printAt(program, 24, 23, "HIT ANY KEY TO RETURN TO MAIN MENU");
  waitForKey(program);
}

}  // namespace sv
