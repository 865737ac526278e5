#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/analysis.h"
#include "cli/design_input.h"
#include "cli/design_options.h"
#include "cli/design_output.h"
#include "cli/filter_input.h"
#include "cli/model_input.h"
#include "cli/values.h"
#include "model/filters.h"

// check: a design held to its limits at an input power, one line a check, and
// an exit status a script can act on (3: a check failed).

namespace sv::cli {

namespace {

struct CheckOptions {
  DesignChoice design;
  ModelOptions model;
  RangeOptions range;
  std::vector<std::string> filters;
  std::string f3_below, min_impedance;
  OutputOptions output;
};

// Within this share of a limit a check passes with a warning.
constexpr double kWarnShare = 0.9;

enum class Verdict { Pass, Warn, Fail };

const char* verdictText(Verdict v) {
  switch (v) {
    case Verdict::Pass:
      return "pass";
    case Verdict::Warn:
      return "warn";
    case Verdict::Fail:
      return "fail";
  }
  return "fail";
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

struct Check {
  std::string name;
  Verdict verdict = Verdict::Pass;
  std::string line;
};

// A figure that must stay at or below its limit: the worst of it, where.
Check atMost(const std::string& name, double worst, double at_hz, double limit,
             const std::string& unit) {
  Check c{name, Verdict::Pass, ""};
  if (worst > limit) {
    c.verdict = Verdict::Fail;
  } else if (worst > kWarnShare * limit) {
    c.verdict = Verdict::Warn;
  }
  c.line = number(worst) + " " + unit + " at " + number(at_hz) + " Hz, limit " + number(limit) +
           " " + unit + ", margin " + number(limit - worst) + " " + unit;
  return c;
}

int runCheck(Context& context, CheckOptions& o, const DesignOptions& given) {
  if (o.model.power.empty()) throw UsageError("--power: no value given (the input power, watts)");
  FrequencyRange range{10, 1000, 400};
  if (o.range.given()) range = readRange(o.range);
  const model::FilterChain chain = readFilters(o.filters);
  // 0: not asked for.
  const double f3Target =
      o.f3_below.empty() ? 0
                         : readNumber("--f3-below", o.f3_below, {1.0f, 999.0f, Unit::Hertz, false});
  const double minImpedance =
      o.min_impedance.empty()
          ? 0
          : readNumber("--min-impedance", o.min_impedance, {0.01f, 999.0f, Unit::Ohms, false});
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  const ModelDesign m = modelDesign(design, o.model, true);
  Output out;
  describeDesign(design, o.output.metric, out);
  describeFilters(o.filters, out);
  out.add("drive", m.driveText);
  std::vector<Check> checks;
  if (m.speaker) {
    const model::Loudspeaker& s = *m.speaker;
    std::vector<model::SystemPoint> points =
        s.solve(logSpacedFrequencies(range.from_hz, range.to_hz, range.points));
    model::applyChain(chain, points);
    auto worst = [&](auto figure) {
      size_t at = 0;
      for (size_t i = 1; i < points.size(); ++i) {
        if (figure(points[i]) > figure(points[at])) at = i;
      }
      return at;
    };
    if (s.driver().xmax > 0) {
      if (!m.pistonKnown) {
        throw UsageError("--xmax: the excursion needs the piston's area (--sd or --cone-diameter)");
      }
      const size_t i = worst([](const model::SystemPoint& p) { return model::excursionPeak(p); });
      checks.push_back(atMost("excursion", model::excursionPeak(points[i]) * 1000,
                              points[i].frequency, s.driver().xmax * 1000, "mm"));
    }
    if (s.driver().pe > 0) {
      // The power at the terminals, behind the chain.
      auto power = [&](const model::SystemPoint& p) {
        return model::powerForVoltage(s.drive().voltage, s.circuit().re) *
               std::norm(model::chainAt(chain, p.frequency).gain);
      };
      const size_t i = worst(power);
      checks.push_back(atMost("power", power(points[i]), points[i].frequency, s.driver().pe, "W"));
    }
    if (s.box().port) {
      auto speed = [&](const model::SystemPoint& p) { return *model::portAirSpeedPeak(s, p); };
      const size_t i = worst(speed);
      checks.push_back(
          atMost("port-speed", speed(points[i]), points[i].frequency, m.portSpeedLimit, "m/s"));
    }
    if (s.box().kind != model::BoxKind::Bandpass4 && s.box().rear.port) {
      auto speed = [&](const model::SystemPoint& p) { return *model::rearPortAirSpeedPeak(s, p); };
      const size_t i = worst(speed);
      checks.push_back(
          atMost("rear-port", speed(points[i]), points[i].frequency, m.portSpeedLimit, "m/s"));
    }
    if (s.box().radiator && s.box().radiator->xmax > 0 && m.pistonKnown) {
      auto x = [&](const model::SystemPoint& p) { return *model::radiatorExcursionPeak(s, p); };
      const size_t i = worst(x);
      checks.push_back(atMost("radiator", x(points[i]) * 1000, points[i].frequency,
                              s.box().radiator->xmax * 1000, "mm"));
    }
    if (!s.box().port && !s.box().rear.port && !o.model.port_speed.empty()) {
      throw UsageError(
          "--port-speed: the port's size is not given (--port-diameter, or --port-width and "
          "--port-height)");
    }
    if (f3Target > 0) {
      // The lowest frequency from which the level stays within 3 dB (half the
      // power) of the flat level.
      const double down = -10 * std::log10(2.0);
      std::optional<double> f3;
      // Between two points, where the level (linear on a logarithmic axis) crosses -3 dB.
      for (size_t i = points.size(); i-- > 0;) {
        const double level = model::relativeLevelDb(s, points[i]);
        if (level < down) {
          if (f3) {
            const double above = model::relativeLevelDb(s, points[i + 1]);
            const double share = (down - level) / (above - level);
            f3 = points[i].frequency *
                 std::pow(points[i + 1].frequency / points[i].frequency, share);
          }
          break;
        }
        f3 = points[i].frequency;
      }
      Check c{"f3", Verdict::Pass, ""};
      if (!f3) {
        c.verdict = Verdict::Fail;
        c.line = "the level is more than 3 dB down at " + number(range.to_hz) + " Hz";
      } else {
        c.verdict = *f3 <= f3Target ? Verdict::Pass : Verdict::Fail;
        c.line = "F3 " + number(*f3) + " Hz, limit " + number(f3Target) + " Hz, margin " +
                 number(f3Target - *f3) + " Hz";
      }
      checks.push_back(c);
    }
    if (minImpedance > 0) {
      size_t at = 0;
      for (size_t i = 1; i < points.size(); ++i) {
        if (model::impedanceOhms(points[i]) < model::impedanceOhms(points[at])) at = i;
      }
      const double z = model::impedanceOhms(points[at]);
      Check c{"min-impedance", Verdict::Pass, ""};
      if (z < minImpedance) {
        c.verdict = Verdict::Fail;
      } else if (z * kWarnShare < minImpedance) {
        c.verdict = Verdict::Warn;
      }
      c.line = number(z) + " ohm at " + number(points[at].frequency) + " Hz, limit " +
               number(minImpedance) + " ohm, margin " + number(z - minImpedance) + " ohm";
      checks.push_back(c);
    }
  }
  if (checks.empty() && m.speaker) {
    throw UsageError(
        "check: nothing to check (--xmax with --sd or --cone-diameter, --pe, a port, "
        "--f3-below or --min-impedance)");
  }
  bool failed = false;
  out.text.emplace_back();
  out.text.push_back("At " + m.driveText + ", " + number(range.from_hz) + " to " +
                     number(range.to_hz) + " Hz");
  for (const Check& c : checks) {
    failed |= c.verdict == Verdict::Fail;
    std::string name = c.name;
    name.resize(std::max<size_t>(name.size(), 14), ' ');
    out.text.push_back(std::string(verdictText(c.verdict)) + "  " + name + c.line);
    out.add("check_" + c.name, std::string(verdictText(c.verdict)) + ": " + c.line);
  }
  const int status = finish(context, "check", out, o.output, steps);
  return status != 0 ? status : failed ? 3 : 0;
}

}  // namespace

void addCheckCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* c = app.add_subcommand(
      "check",
      "a design held to its limits at --power (sealed or ported and its options): a pass, warn "
      "or fail line a check; exit status 3 when one fails");
  addModelDriverOptions(*c, o->model);
  addModelBoxOptions(*c, o->model);
  addDriveOptions(*c, o->model, DriveBy::Power);
  addRangeOptions(*c, o->range, true);
  addFilterOption(*c, o->filters);
  addNumber(*c, "--f3-below", o->f3_below,
            "fail unless the level is within 3 dB of its flat level from this frequency up "
            "(hertz)");
  addNumber(*c, "--min-impedance", o->min_impedance,
            "fail where the impedance falls below this (ohms)");
  addOutputOptions(*c, o->output);
  addDesignWords(
      *c, o->design, run,
      [&context, o](const DesignOptions& given) { return runCheck(context, *o, given); }, true);
}

}  // namespace sv::cli
