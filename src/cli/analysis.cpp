#include "cli/analysis.h"

#include <variant>

#include "cli/context.h"
#include "cli/values.h"
#include "core/number_format.h"
#include "model/air.h"
#include "model/driver.h"
#include "model/driver_arrangement.h"
#include "power/power_table.h"
#include "response/transfer_functions.h"

namespace sv::cli {

namespace {

// The entry given in `own`, or else the shared one.
void take(CLI::Option* own_option, const std::string& own, CLI::Option*& option,
          std::string& text) {
  if (given(own_option)) {
    option = own_option;
    text = own;
  }
}

std::optional<double> entry(const std::string& option, const CLI::Option* given_option,
                            const std::string& text, const NumberRule& rule, bool needed,
                            const std::optional<double>& from_file = std::nullopt) {
  if (!given(given_option) && from_file) {
    const auto value = static_cast<float>(*from_file);
    if (!(rule.minimum <= value && value <= rule.maximum)) {
      throw UsageError(option + ": the driver file's " + singleText(value) + " is out of range (" +
                       rangeText(rule) + ")");
    }
    return value;
  }
  if (!needed && !given(given_option)) return {};
  return readNumber(option, text, rule);
}

// A figure of the sheet in the entry's unit.
std::optional<double> sheetFigure(const std::optional<model::DriverSheet>& sheet, model::Quantity q,
                                  double per_si) {
  if (!sheet || !sheet->value(q)) return std::nullopt;
  return *sheet->value(q) * per_si;
}

}  // namespace

bool RangeOptions::given() const {
  return cli::given(from_option) || cli::given(to_option) || cli::given(points_option);
}

void addRangeOptions(CLI::App& command, RangeOptions& options, bool with_points,
                     const FrequencyRange& defaults) {
  options.from_option = addNumber(
      command, "--from", options.from,
      "the lowest frequency (1 to 20000 hertz, default " + hertzText(defaults.from_hz) + ")");
  options.to_option = addNumber(
      command, "--to", options.to,
      "the highest frequency (1 to 20000 hertz, default " + hertzText(defaults.to_hz) + ")");
  if (with_points) {
    options.points_option =
        addNumber(command, "--points", options.points,
                  "points from --from to --to, both included, evenly spaced on a logarithmic "
                  "axis (2 to 10000, default " +
                      std::to_string(defaults.points) + ")");
  }
}

FrequencyRange readRange(const RangeOptions& options, const FrequencyRange& unless) {
  FrequencyRange range = unless;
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
  return formatShort(hz);
}

std::optional<ResponseModel> responseModel(const Design& design, Steps& steps) {
  return sv::responseModel(design.driver, design.record(), steps);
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

PowerInputs readPowerEntries(const PowerEntryOptions& o, EntriesNeeded needed,
                             const std::optional<model::DriverSheet>& sheet) {
  using model::Quantity;
  const bool all = needed == EntriesNeeded::All;
  const double inches = 1 / model::kMetresPerInch;
  PowerInputs e;
  e.diameter = entry("--cone-diameter", o.diameter_option, o.diameter, {1.0f, 999.0f, Unit::Inches},
                     true, sheetFigure(sheet, Quantity::Dd, inches));
  // The screen's excursion is peak to peak: twice Xmax.
  e.excursion = entry("--excursion", o.excursion_option, o.excursion, {0.01f, 6.0f, Unit::Inches},
                      all, sheetFigure(sheet, Quantity::Xmax, 2 * inches));
  e.max_power = entry("--max-power", o.max_power_option, o.max_power, {0.01f, 999.0f, Unit::Watts},
                      all, sheetFigure(sheet, Quantity::Pe, 1));
  e.re = entry("--re", o.re_option, o.re, {0.01f, 999.0f, Unit::Ohms}, true,
               sheetFigure(sheet, Quantity::Re, 1));
  e.qes = entry("--qes", o.qes_option, o.qes, {0.01f, 999.0f, Unit::None}, true,
                sheetFigure(sheet, Quantity::Qes, 1));
  return e;
}

PowerInputs arrangedEntries(const PowerInputs& each, const model::DriverArrangement& arrangement) {
  if (model::single(arrangement)) return each;
  // Any figures will do where the entries are missing: only those given are scaled.
  model::DriverParameters d;
  d.fs = d.qes = d.qms = d.vas = 1;
  d.re = each.re.value_or(1);
  d.sd = model::pistonArea(each.diameter.value_or(1));
  d.pe = each.max_power.value_or(0);
  const model::DriverParameters all = model::equivalentDriver(d, arrangement);
  PowerInputs e = each;
  if (e.re) e.re = all.re;
  if (e.diameter) e.diameter = model::pistonDiameter(all.sd);
  if (e.max_power) e.max_power = all.pe;
  return e;
}

PowerModel powerModel(const Design& design, const PowerInputs& entries, Steps& steps) {
  return sv::powerModel(design.driver, design.record(),
                        arrangedEntries(entries, design.arrangement), steps);
}

}  // namespace sv::cli
