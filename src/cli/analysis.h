#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/design_input.h"
#include "cli/output.h"
#include "cli/steps.h"
#include "cli/values.h"
#include "power/power_steps.h"
#include "response/response_analysis.h"
#include "response/response_steps.h"

// What the command line computes beyond the screens' tables: any frequency
// range, the phase and the group delay, the cone's excursion at a power, the
// maximum SPL; each from the computations the screens' tables take theirs from.

namespace sv::cli {

// --from, --to and (but for plot) --points: frequencies on a logarithmic axis.
struct RangeOptions {
  std::string from, to, points;
  CLI::Option* from_option = nullptr;
  CLI::Option* to_option = nullptr;
  CLI::Option* points_option = nullptr;
  // Any of them given.
  bool given() const;
};

// What --from and --to take.
inline constexpr NumberRule kRangeEnd{1.0f, 20000.0f, Unit::Hertz, false};

struct FrequencyRange {
  double from_hz = 20;
  double to_hz = 200;
  int points = 91;  // as many as the response table has at its default resolution
};
// The help names `defaults`, the range a command takes where none is given.
void addRangeOptions(CLI::App& command, RangeOptions& options, bool with_points,
                     const FrequencyRange& defaults = {});
// The range given, the table's 20 to 200 hertz (or the ends of `unless`)
// where an end is not; UsageError.
FrequencyRange readRange(const RangeOptions& options, const FrequencyRange& unless = {});

// A frequency as figures are named: "20", "63.2456".
std::string hertzText(double hz);

// The transfer function of a computed design, with the steps of its
// coefficients; empty when one failed.
std::optional<ResponseModel> responseModel(const Design& design, Steps& steps);

// The entries of the power screen, as given: --cone-diameter, --excursion,
// --max-power, --re, --qes.
struct PowerEntryOptions {
  std::string diameter, excursion, max_power, re, qes;
  CLI::Option* diameter_option = nullptr;
  CLI::Option* excursion_option = nullptr;
  CLI::Option* max_power_option = nullptr;
  CLI::Option* re_option = nullptr;
  CLI::Option* qes_option = nullptr;
};
void addPowerEntryOptions(CLI::App& command, PowerEntryOptions& options);
// Each entry given in `own` stands; the others come from `shared`.
PowerEntryOptions mergedEntries(const PowerEntryOptions& own, const PowerEntryOptions& shared);

// The entries read with the screen's ranges, in the order it asks for them
// (UsageError); only those a computation needs must be there. An entry not
// given comes from the driver file's sheet where it holds the figure (the
// diameter Dd, twice Xmax, Pe, Re, Qes), in single precision as typed.
enum class EntriesNeeded { All, ForExcursion };
PowerInputs readPowerEntries(const PowerEntryOptions& options, EntriesNeeded needed,
                             const std::optional<model::DriverSheet>& sheet = std::nullopt);

// The power screen's entries of one driver as those of the driver that stands
// for all the design's drivers: the piston all their cones, the power rating
// all of theirs, Re that of the network of their coils.
PowerInputs arrangedEntries(const PowerInputs& each, const model::DriverArrangement& arrangement);

// The power screen's driver constants and box model of a design (its drivers
// all together), step by step.
PowerModel powerModel(const Design& design, const PowerInputs& entries, Steps& steps);

}  // namespace sv::cli
