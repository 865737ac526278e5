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
#include "model/design_checks.h"
#include "model/filters.h"

// check: a design held to its limits at an input power, one line a check, and
// an exit status a script can act on (3: a check failed).

namespace sv::cli {

namespace {

// Where a design is checked unless told: all of a bass box's working band.
constexpr FrequencyRange kCheckedRange{10, 1000, 400};

struct CheckOptions {
  DesignChoice design;
  ModelOptions model;
  RangeOptions range;
  std::vector<std::string> filters;
  std::string f3_below, min_impedance;
  OutputOptions output;
};

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

// The unit a check's figures are written in, and the factor from the model's.
struct Shown {
  const char* unit;
  double scale;
};

Shown shown(model::CheckKind kind) {
  switch (kind) {
    case model::CheckKind::Excursion:
      return {"mm", 1000};
    case model::CheckKind::Power:
      return {"W", 1};
    case model::CheckKind::PortSpeed:
    case model::CheckKind::RearPortSpeed:
      return {"m/s", 1};
    case model::CheckKind::RadiatorExcursion:
      return {"mm", 1000};
    case model::CheckKind::F3:
      return {"Hz", 1};
    case model::CheckKind::Ripple:
      return {"dB", 1};
    case model::CheckKind::MinImpedance:
      return {"ohm", 1};
  }
  return {"", 1};
}

Figure scaled(const std::optional<double>& v, double scale) {
  if (!v) return std::nullopt;
  return *v * scale;
}

// The line's text after the verdict and the name.
std::string checkLine(const model::CheckResult& r, double top_hz) {
  const Shown u = shown(r.kind);
  const std::string unit = std::string(" ") + u.unit;
  if (r.kind == model::CheckKind::F3) {
    if (!r.worst) return "the level is more than 3 dB down at " + number(top_hz) + " Hz";
    return "F3 " + number(*r.worst) + " Hz, limit " + number(r.limit) + " Hz, margin " +
           number(*r.margin) + " Hz";
  }
  return number(*r.worst * u.scale) + unit + " at " + number(*r.frequencyHz) + " Hz, limit " +
         number(r.limit * u.scale) + unit + ", margin " + number(*r.margin * u.scale) + unit;
}

int runCheck(Context& context, CheckOptions& o, const DesignOptions& given) {
  if (o.model.power.empty()) throw UsageError("--power: no value given (the input power, watts)");
  const FrequencyRange range = readRange(o.range, kCheckedRange);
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
  std::vector<model::CheckResult> checks;
  if (m.speaker) {
    const model::Loudspeaker& s = *m.speaker;
    const std::vector<model::SystemPoint> points =
        s.solve(logSpacedFrequencies(range.from_hz, range.to_hz, range.points), chain);
    model::CheckLimits limits;
    if (s.driver().xmax > 0) {
      if (!m.pistonKnown) {
        throw UsageError("--xmax: the excursion needs the piston's area (--sd or --cone-diameter)");
      }
      limits.xmax = s.driver().xmax;
    }
    limits.pe = s.driver().pe;
    // The radiators move with the box's pressure, which the driver's
    // parameters give whatever its piston's area: no --sd needed here.
    if (s.box().radiator && s.box().radiator->xmax > 0) {
      limits.radiatorXmax = s.box().radiator->xmax;
    }
    if (s.box().port || s.box().rear.port) {
      limits.portSpeed = m.portSpeedLimit;
    } else if (!o.model.port_speed.empty()) {
      throw UsageError(
          "--port-speed: the port's size is not given (--port-diameter, or --port-width and "
          "--port-height)");
    }
    limits.f3Below = f3Target;
    limits.minImpedance = minImpedance;
    checks = model::checkDesign(model::readFigures(s, chain, points), limits);
  }
  if (checks.empty() && m.speaker) {
    throw UsageError(
        "check: nothing to check (--xmax with --sd or --cone-diameter, --pe, a port, "
        "--f3-below or --min-impedance)");
  }
  out.text.emplace_back();
  out.text.push_back("At " + m.driveText + ", " + number(range.from_hz) + " to " +
                     number(range.to_hz) + " Hz");
  Table table{
      "checks", {"worst", "frequency_hz", "limit", "margin"}, {}, {"name", "verdict", "unit"}, {}};
  for (const model::CheckResult& c : checks) {
    std::string name = model::checkName(c.kind);
    const std::string verdict = model::verdictName(c.verdict);
    const Shown u = shown(c.kind);
    table.texts.push_back({name, verdict, u.unit});
    table.rows.push_back(
        {scaled(c.worst, u.scale), c.frequencyHz, c.limit * u.scale, scaled(c.margin, u.scale)});
    name.resize(std::max<size_t>(name.size(), 14), ' ');
    std::string line = verdict + "  ";
    line += name;
    line += checkLine(c, range.to_hz);
    out.text.push_back(std::move(line));
  }
  out.table = std::move(table);
  const bool failed = model::anyFails(checks);
  const int status = finish(context, "check", out, o.output, steps);
  return status != 0 ? status : failed ? 3 : 0;
}

}  // namespace

void addCheckCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* c =
      app.add_subcommand("check",
                         "a design held to its limits at --power (sealed, ported, radiator, "
                         "bandpass4 or bandpass6 and its options): a pass, warn "
                         "or fail line a check; exit status 3 when one fails");
  addModelDriverOptions(*c, o->model);
  addModelBoxOptions(*c, o->model);
  addDriveOptions(*c, o->model, DriveBy::Power);
  addRangeOptions(*c, o->range, true, kCheckedRange);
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
