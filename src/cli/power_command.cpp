#include <set>
#include <utility>

#include "cli/design_commands.h"
#include "cli/values.h"
#include "power/power_table.h"

// power: the maximum power and SPL table of a design.

namespace sv::cli {

namespace {

struct PowerOptions {
  DesignChoice design;
  std::string diameter, excursion, max_power, re, qes;
  OutputOptions output;
};

// The steps of the table lines run once per line; a fault that every line
// meets is told once, on the first line it occurs, as the screen reports it.
class LineSteps {
 public:
  explicit LineSteps(Steps& steps) : steps_(steps) {}
  template <class Formula>
  Figure figure(int step_number, const std::string& what, Formula&& formula) {
    try {
      return formula();
    } catch (const ProgramError& e) {
      if (told_.insert({step_number, e.code}).second) steps_.note(what, e.code);
      return {};
    }
  }

 private:
  Steps& steps_;
  std::set<std::pair<int, int>> told_;
};

// The driver constants, the box model and each table line, step by step as the screen.
void powerTable(const Design& design, double diameter, double excursion, double max_power,
                double re, double qes, Steps& steps, Table& table, std::vector<std::string>& text) {
  const DriverRecord& driver = design.driver;
  const CurrentDesign d = design.record();
  const double fs = driver.fs, qts = driver.qts, vas = driver.vas;
  const Figure vmax = steps.figure("rated voltage", [&] { return ratedVoltage(re, max_power); });
  const Figure g =
      steps.figure("pressure factor", [&] { return pressureFactor(fs, vas, qes, re); });
  const Figure kx =
      steps.figure("excursion factor", [&] { return excursionFactor(vas, fs, qes, re, diameter); });
  Figure h, alpha;
  double ql = 0;
  if (modelledAsPorted(d)) {
    h = steps.figure("tuning ratio", [&] { return tuningRatio(d.tuningFrequency, fs); });
    alpha = steps.figure("alpha", [&] { return portedAlpha(vas, d.boxVolume); });
    ql = kPortedBoxLoss;
  } else {
    h = kClosedTuningRatio;
    ql = kClosedBoxLoss;
    alpha = d.alpha;
  }
  Figure sh, a1, a2, a3, f0;
  if (h) sh = steps.figure("square root of the tuning ratio", [&] { return tuningRoot(*h); });
  if (sh) a1 = steps.figure("coefficient a1", [&] { return coefficientA1(*sh, ql, qts); });
  if (h && alpha) {
    a2 = steps.figure("coefficient a2", [&] { return coefficientA2(*h, *alpha, ql, qts); });
  }
  if (sh) a3 = steps.figure("coefficient a3", [&] { return coefficientA3(*sh, ql, qts); });
  if (sh) f0 = steps.figure("reference frequency", [&] { return referenceFrequency(fs, *sh); });

  LineSteps line(steps);
  for (int f : powerTableFrequencies()) {
    // Every value of a line starts empty: no line shows another line's figure.
    Figure x, mag, disp, vx, v, db, spl, watts;
    if (f0) x = line.figure(1, "normalized frequency", [&] { return normalizedFrequency(f, *f0); });
    if (x && a1 && a2 && a3) {
      mag = line.figure(2, "response magnitude",
                        [&] { return responseMagnitude(*x, *a1, *a2, *a3); });
    }
    if (x && mag && h) {
      disp = line.figure(3, "cone excursion", [&] { return relativeExcursion(*x, *mag, *h, ql); });
    }
    if (kx && disp) {
      vx = line.figure(4, "excursion-limited voltage",
                       [&] { return excursionLimitedVoltage(excursion, *kx, *disp); });
    }
    if (vmax && vx) v = usableVoltage(*vmax, *vx);
    if (mag) db = line.figure(6, "response", [&] { return relativeResponseDb(*mag); });
    if (mag && g && v) {
      spl = line.figure(7, "SPL", [&] { return soundPressureLevelDb(*mag, *g, *v); });
    }
    if (v) watts = line.figure(8, "maximum power", [&] { return maxPowerWatts(*v, re); });
    table.rows.push_back({static_cast<double>(f), db, watts, spl});
    text.push_back(masked("    ###", static_cast<double>(f)) +
                   masked("                    ###.##", db) + masked("              ###.#", watts) +
                   masked("             ###.##", spl));
  }
}

int runPower(Context& context, const PowerOptions& o, const DesignOptions& given) {
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  // The entries in the order the screen asks for them, with its ranges.
  const double diameter = readNumber("--cone-diameter", o.diameter, {1.0f, 999.0f, Unit::Inches});
  const double excursion = readNumber("--excursion", o.excursion, {0.01f, 6.0f, Unit::Inches});
  const double max_power = readNumber("--max-power", o.max_power, {0.01f, 999.0f, Unit::Watts});
  const double re = readNumber("--re", o.re, {0.01f, 999.0f, Unit::Ohms});
  const double qes = readNumber("--qes", o.qes, {0.01f, 999.0f, Unit::None});

  Output out;
  describeDesign(design, o.output.metric, out);
  out.add("cone_diameter_in", diameter);
  out.add("excursion_in", excursion);
  out.add("max_power_w", max_power);
  out.add("re_ohm", re);
  out.add("qes", qes);
  Table table{"power", {"hz", "response_db", "max_power_w", "spl_db"}, {}};
  out.text.emplace_back();
  out.text.push_back("    FREQ                RESPONSE (dB)       MAX PWR.(RMS)       SPL (dB)");
  powerTable(design, diameter, excursion, max_power, re, qes, steps, table, out.text);
  out.table = table;
  return finish(context, "power", out, o.output, steps);
}

}  // namespace

void addPowerCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<PowerOptions>();
  CLI::App* c = app.add_subcommand(
      "power", "the maximum power and SPL table of a design (sealed or ported and its options)");
  addNumber(*c, "--cone-diameter", o->diameter,
            "actual moving diameter (1 to 999 inches, or centimetres: 16.5cm)");
  addNumber(*c, "--excursion", o->excursion,
            "p-p driver excursion (0.01 to 6 inches, or centimetres)");
  addNumber(*c, "--max-power", o->max_power, "maximum input (0.01 to 999 watts RMS)");
  addNumber(*c, "--re", o->re, "DC resistance (0.01 to 999 ohms)");
  addNumber(*c, "--qes", o->qes, "electrical Q (0.01 to 999)");
  addOutputOptions(*c, o->output);
  addDesignWords(*c, o->design, run, [&context, o](const DesignOptions& given) {
    return runPower(context, *o, given);
  });
}

}  // namespace sv::cli
