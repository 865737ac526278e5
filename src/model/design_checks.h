#pragma once

#include <optional>
#include <vector>

#include "model/filters.h"
#include "model/loudspeaker.h"

// The limits a design is held to: the worst of each figure over a set of
// points (as the chain in front of the driver has made them) and where it
// stands, and against each limit given a verdict: pass, warn (within a tenth
// of the limit) or fail. A check and a search over boxes read designs alike.

namespace sv::model {

// A figure at its worst over the points, and the frequency it stands at (the
// lowest frequency where several tie).
struct Worst {
  double value = 0;
  double frequencyHz = 0;
};

struct DesignFigures {
  Worst excursion;                 // metres, one way, the highest
  Worst power;                     // watts at the terminals (behind the chain), the highest
  std::optional<Worst> portSpeed;  // metres per second, peak, the highest; with the port's shape
  std::optional<Worst> rearPortSpeed;      // the same of a sixth-order bandpass's rear port
  std::optional<Worst> radiatorExcursion;  // metres, one way, the highest; with a radiator
  Worst impedance;                         // ohms, the lowest
  Worst ripple;  // dB above the flat level, the highest (0 if never above)
  // The lowest frequency from which the level stays within 3 dB (half the
  // power) of the flat level, between the points where it crosses -3 dB read
  // as a straight line on the logarithmic axis; none when the top point is below.
  std::optional<double> f3;
  // The points either side of that crossing, for a closer reading (none when
  // the level never falls below).
  std::optional<double> f3AboveHz, f3BelowHz;
};

// The points in rising frequency, as applyChain(chain, ...) has made them.
DesignFigures readFigures(const Loudspeaker& speaker, const FilterChain& chain,
                          const std::vector<SystemPoint>& points);

// F3 between a point below -3 dB and one above, by bisection on the level
// through the chain: the lowest frequency found above, within a ratio of 1.0005.
double bisectF3(const Loudspeaker& speaker, const FilterChain& chain, double below_hz,
                double above_hz);

// Each limit applies where it is above 0.
struct CheckLimits {
  double xmax = 0;          // metres, one way
  double pe = 0;            // watts
  double portSpeed = 0;     // metres per second, peak, in each port
  double radiatorXmax = 0;  // metres, one way, of each passive radiator
  double f3Below = 0;       // hertz
  double rippleDb = 0;      // the passband's peak above the flat level
  double minImpedance = 0;  // ohms
};

enum class CheckKind {
  Excursion,
  Power,
  PortSpeed,
  RearPortSpeed,
  RadiatorExcursion,
  F3,
  Ripple,
  MinImpedance
};
enum class Verdict { Pass, Warn, Fail };

const char* checkName(CheckKind kind);     // "excursion", "port-speed", ...
const char* verdictName(Verdict verdict);  // "pass", "warn", "fail"

struct CheckResult {
  CheckKind kind = CheckKind::Excursion;
  Verdict verdict = Verdict::Pass;
  std::optional<double> worst;        // none: F3 not found (above the top point)
  std::optional<double> frequencyHz;  // where the worst stands
  double limit = 0;
  std::optional<double> margin;  // the room left: negative when it fails
};

// Within this share of a limit a check passes with a warning.
inline constexpr double kWarnShare = 0.9;

// One result for each limit given, in the order of CheckKind; a port's air
// speed and a radiator's excursion only where the figures have them.
std::vector<CheckResult> checkDesign(const DesignFigures& figures, const CheckLimits& limits);

bool anyFails(const std::vector<CheckResult>& results);

}  // namespace sv::model
