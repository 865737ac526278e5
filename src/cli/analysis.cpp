#include "cli/analysis.h"

#include <cstdio>
#include <variant>

#include "cli/context.h"
#include "cli/values.h"
#include "power/power_table.h"
#include "response/response_table.h"

namespace sv::cli {

namespace {

constexpr NumberRule kRangeEnd{1.0f, 20000.0f, Unit::Hertz, false};

bool given(const CLI::Option* option) {
  return option != nullptr && option->count() > 0;
}

// The entry given in `own`, or else the shared one.
void take(CLI::Option* own_option, const std::string& own, CLI::Option*& option,
          std::string& text) {
  if (given(own_option)) {
    option = own_option;
    text = own;
  }
}

std::optional<double> entry(const std::string& option, const CLI::Option* given_option,
                            const std::string& text, const NumberRule& rule, bool needed) {
  if (!needed && !given(given_option)) return {};
  return readNumber(option, text, rule);
}

}  // namespace

bool RangeOptions::given() const {
  return cli::given(from_option) || cli::given(to_option) || cli::given(points_option);
}

void addRangeOptions(CLI::App& command, RangeOptions& options, bool with_points) {
  options.from_option = addNumber(command, "--from", options.from,
                                  "the lowest frequency (1 to 20000 hertz, default 20)");
  options.to_option = addNumber(command, "--to", options.to,
                                "the highest frequency (1 to 20000 hertz, default 200)");
  if (with_points) {
    options.points_option =
        addNumber(command, "--points", options.points,
                  "points from --from to --to, both included, evenly spaced on a logarithmic "
                  "axis (2 to 10000, default 91)");
  }
}

FrequencyRange readRange(const RangeOptions& options) {
  FrequencyRange range;
  if (given(options.from_option)) range.from_hz = readNumber("--from", options.from, kRangeEnd);
  if (given(options.to_option)) range.to_hz = readNumber("--to", options.to, kRangeEnd);
  if (given(options.points_option))
    range.points = readInteger("--points", options.points, 2, 10000);
  if (!(range.from_hz < range.to_hz)) {
    throw UsageError("--from " + hertzText(range.from_hz) + " is not below --to " +
                     hertzText(range.to_hz) + " hertz");
  }
  return range;
}

std::string hertzText(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", hz);
  return text;
}

std::optional<ResponseModel> responseModel(const Design& design, Steps& steps) {
  const CurrentDesign d = design.record();
  if (design.designType == kSealed) return SealedResponse{d.systemResonance, d.qtc};
  const double fs = design.driver.fs, qts = design.driver.qts, vas = design.driver.vas;
  const double fb = d.tuningFrequency, vb = d.boxVolume;
  const Figure a = steps.figure("coefficient A", [&] { return ventedCoefficientA(fb, fs); });
  Figure b, c;
  if (a) b = steps.figure("coefficient B", [&] { return ventedCoefficientB(*a, qts, fb, fs); });
  if (a) {
    c = steps.figure("coefficient C", [&] { return ventedCoefficientC(*a, qts, vas, vb, fb, fs); });
  }
  const Figure dd = steps.figure("coefficient D", [&] { return ventedCoefficientD(qts, fb, fs); });
  if (!a || !b || !c || !dd) return std::nullopt;
  return VentedResponse{fs, {*a, *b, *c, *dd}};
}

double tableLevelDb(const ResponseModel& model, int frequency_hz) {
  if (const auto* sealed = std::get_if<SealedResponse>(&model)) {
    return sealedLevelDb(frequency_hz, sealed->fc, sealed->qtc);
  }
  const auto& vented = std::get<VentedResponse>(model);
  return ventedLevelDb(frequency_hz, vented.fs, vented.k);
}

void addPowerEntryOptions(CLI::App& command, PowerEntryOptions& options) {
  options.diameter_option =
      addNumber(command, "--cone-diameter", options.diameter,
                "actual moving diameter (1 to 999 inches, or centimetres: 16.5cm)");
  options.excursion_option = addNumber(command, "--excursion", options.excursion,
                                       "p-p driver excursion (0.01 to 6 inches, or centimetres)");
  options.max_power_option =
      addNumber(command, "--max-power", options.max_power, "maximum input (0.01 to 999 watts RMS)");
  options.re_option = addNumber(command, "--re", options.re, "DC resistance (0.01 to 999 ohms)");
  options.qes_option = addNumber(command, "--qes", options.qes, "electrical Q (0.01 to 999)");
}

PowerEntryOptions mergedEntries(const PowerEntryOptions& own, const PowerEntryOptions& shared) {
  PowerEntryOptions m = shared;
  take(own.diameter_option, own.diameter, m.diameter_option, m.diameter);
  take(own.excursion_option, own.excursion, m.excursion_option, m.excursion);
  take(own.max_power_option, own.max_power, m.max_power_option, m.max_power);
  take(own.re_option, own.re, m.re_option, m.re);
  take(own.qes_option, own.qes, m.qes_option, m.qes);
  return m;
}

PowerInputs readPowerEntries(const PowerEntryOptions& o, EntriesNeeded needed) {
  const bool all = needed == EntriesNeeded::All;
  PowerInputs e;
  e.diameter =
      entry("--cone-diameter", o.diameter_option, o.diameter, {1.0f, 999.0f, Unit::Inches}, true);
  e.excursion =
      entry("--excursion", o.excursion_option, o.excursion, {0.01f, 6.0f, Unit::Inches}, all);
  e.max_power =
      entry("--max-power", o.max_power_option, o.max_power, {0.01f, 999.0f, Unit::Watts}, all);
  e.re = entry("--re", o.re_option, o.re, {0.01f, 999.0f, Unit::Ohms}, true);
  e.qes = entry("--qes", o.qes_option, o.qes, {0.01f, 999.0f, Unit::None}, true);
  return e;
}

PowerModel powerModel(const Design& design, const PowerInputs& entries, Steps& steps) {
  PowerModel m;
  m.entries = entries;
  const DriverRecord& driver = design.driver;
  const CurrentDesign d = design.record();
  const double fs = driver.fs, qts = driver.qts, vas = driver.vas;
  const double re = entries.re.value_or(0), qes = entries.qes.value_or(0);
  if (entries.max_power) {
    m.vmax = steps.figure("rated voltage", [&] { return ratedVoltage(re, *entries.max_power); });
  }
  m.g = steps.figure("pressure factor", [&] { return pressureFactor(fs, vas, qes, re); });
  m.kx = steps.figure("excursion factor", [&] {
    return excursionFactor(vas, fs, qes, re, entries.diameter.value_or(0));
  });
  if (modelledAsPorted(d)) {
    m.h = steps.figure("tuning ratio", [&] { return tuningRatio(d.tuningFrequency, fs); });
    m.alpha = steps.figure("alpha", [&] { return portedAlpha(vas, d.boxVolume); });
    m.boxLoss = kPortedBoxLoss;
  } else {
    m.h = kClosedTuningRatio;
    m.boxLoss = kClosedBoxLoss;
    m.alpha = d.alpha;
  }
  const double ql = m.boxLoss;
  if (m.h) m.sh = steps.figure("square root of the tuning ratio", [&] { return tuningRoot(*m.h); });
  if (m.sh) m.a1 = steps.figure("coefficient a1", [&] { return coefficientA1(*m.sh, ql, qts); });
  if (m.h && m.alpha) {
    m.a2 = steps.figure("coefficient a2", [&] { return coefficientA2(*m.h, *m.alpha, ql, qts); });
  }
  if (m.sh) m.a3 = steps.figure("coefficient a3", [&] { return coefficientA3(*m.sh, ql, qts); });
  if (m.sh)
    m.f0 = steps.figure("reference frequency", [&] { return referenceFrequency(fs, *m.sh); });
  return m;
}

PowerLine powerLine(const PowerModel& m, double f, const Figure& voltsAtPower, LineSteps& line) {
  const double re = m.entries.re.value_or(0);
  // Every value of a line starts empty: no line shows another line's figure.
  Figure x, mag, disp, vx, v;
  PowerLine out;
  if (m.f0)
    x = line.figure(1, "normalized frequency", [&] { return normalizedFrequency(f, *m.f0); });
  if (x && m.a1 && m.a2 && m.a3) {
    mag = line.figure(2, "response magnitude",
                      [&] { return responseMagnitude(*x, *m.a1, *m.a2, *m.a3); });
  }
  if (x && mag && m.h) {
    disp = line.figure(3, "cone excursion",
                       [&] { return relativeExcursion(*x, *mag, *m.h, m.boxLoss); });
  }
  if (m.kx && disp && m.entries.excursion) {
    vx = line.figure(4, "excursion-limited voltage",
                     [&] { return excursionLimitedVoltage(*m.entries.excursion, *m.kx, *disp); });
  }
  if (m.vmax && vx) v = usableVoltage(*m.vmax, *vx);
  if (mag) out.db = line.figure(6, "response", [&] { return relativeResponseDb(*mag); });
  if (mag && m.g && v) {
    out.spl = line.figure(7, "SPL", [&] { return soundPressureLevelDb(*mag, *m.g, *v); });
  }
  if (v) out.watts = line.figure(8, "maximum power", [&] { return maxPowerWatts(*v, re); });
  if (voltsAtPower && m.kx && disp) {
    out.excursion = line.figure(9, "excursion at the input power",
                                [&] { return coneExcursion(*voltsAtPower, *m.kx, *disp); });
  }
  if (voltsAtPower && mag && m.g) {
    out.splAtPower = line.figure(10, "SPL at the input power",
                                 [&] { return soundPressureLevelDb(*mag, *m.g, *voltsAtPower); });
  }
  return out;
}

}  // namespace sv::cli
