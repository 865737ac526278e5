#include "model/design_checks.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "model/driver.h"

namespace sv::model {

namespace {

// Half the power below the flat level.
const double kDown = -10 * std::log10(2.0);

// The worst of a figure over the points: the first where it is highest (or,
// with lowest, lowest).
template <class Figure>
Worst worstOf(const std::vector<SystemPoint>& points, Figure figure, bool lowest = false) {
  Worst w;
  for (size_t i = 0; i < points.size(); ++i) {
    const double v = figure(points[i], i);
    if (i == 0 || (lowest ? v < w.value : v > w.value)) w = {v, points[i].frequency};
  }
  return w;
}

// A figure that must stay at or below its limit.
CheckResult atMost(CheckKind kind, const Worst& worst, double limit) {
  CheckResult r{kind, Verdict::Pass, worst.value, worst.frequencyHz, limit, limit - worst.value};
  if (worst.value > limit) {
    r.verdict = Verdict::Fail;
  } else if (worst.value > kWarnShare * limit) {
    r.verdict = Verdict::Warn;
  }
  return r;
}

}  // namespace

DesignFigures readFigures(const Loudspeaker& speaker, const FilterChain& chain,
                          const std::vector<SystemPoint>& points) {
  DesignFigures d;
  if (points.empty()) return d;
  d.excursion = worstOf(points, [](const SystemPoint& p, size_t) { return excursionPeak(p); });
  // The power at the terminals, behind the chain.
  const double power = powerForVoltage(speaker.drive().voltage, speaker.circuit().re);
  if (chain.empty()) {
    d.power = {power, points.front().frequency};
  } else {
    const ChainResponse filters(chain);
    d.power = worstOf(points, [&](const SystemPoint& p, size_t) {
      return power * std::norm(filters.at(p.frequency).gain);
    });
  }
  if (speaker.box().port) {
    d.portSpeed = worstOf(
        points, [&](const SystemPoint& p, size_t) { return *portAirSpeedPeak(speaker, p); });
  }
  if (speaker.box().kind != BoxKind::Bandpass4 && speaker.box().rear.port) {
    d.rearPortSpeed = worstOf(
        points, [&](const SystemPoint& p, size_t) { return *rearPortAirSpeedPeak(speaker, p); });
  }
  if (speaker.box().radiator) {
    d.radiatorExcursion = worstOf(
        points, [&](const SystemPoint& p, size_t) { return *radiatorExcursionPeak(speaker, p); });
  }
  d.impedance = worstOf(
      points, [](const SystemPoint& p, size_t) { return impedanceOhms(p); }, true);
  std::vector<double> levels(points.size());
  d.ripple = worstOf(points, [&](const SystemPoint& p, size_t i) {
    return levels[i] = relativeLevelDb(speaker, p);
  });
  d.ripple.value = std::max(0.0, d.ripple.value);
  // From the top down: the last point from which the level stays within 3 dB,
  // and where it crosses -3 dB below it.
  for (size_t i = points.size(); i-- > 0;) {
    if (levels[i] < kDown) {
      if (d.f3) {
        const double share = (kDown - levels[i]) / (levels[i + 1] - levels[i]);
        d.f3AboveHz = points[i + 1].frequency;
        d.f3BelowHz = points[i].frequency;
        d.f3 = points[i].frequency * std::pow(points[i + 1].frequency / points[i].frequency, share);
      }
      break;
    }
    d.f3 = points[i].frequency;
  }
  return d;
}

double bisectF3(const Loudspeaker& speaker, const FilterChain& chain, double below_hz,
                double above_hz) {
  double lo = below_hz;
  double hi = above_hz;
  const ChainResponse filters(chain);
  for (int k = 0; k < 20 && hi / lo > 1.0005; ++k) {
    const double mid = std::sqrt(lo * hi);
    SystemPoint p = speaker.at(mid);
    filters.apply(p);
    (relativeLevelDb(speaker, p) < kDown ? lo : hi) = mid;
  }
  return hi;
}

const char* checkName(CheckKind kind) {
  switch (kind) {
    case CheckKind::Excursion:
      return "excursion";
    case CheckKind::Power:
      return "power";
    case CheckKind::PortSpeed:
      return "port-speed";
    case CheckKind::RearPortSpeed:
      return "rear-port";
    case CheckKind::RadiatorExcursion:
      return "radiator";
    case CheckKind::F3:
      return "f3";
    case CheckKind::Ripple:
      return "ripple";
    case CheckKind::MinImpedance:
      return "min-impedance";
  }
  return "";
}

const char* verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass:
      return "pass";
    case Verdict::Warn:
      return "warn";
    case Verdict::Fail:
      return "fail";
  }
  return "fail";
}

std::vector<CheckResult> checkDesign(const DesignFigures& figures, const CheckLimits& limits) {
  std::vector<CheckResult> results;
  if (limits.xmax > 0)
    results.push_back(atMost(CheckKind::Excursion, figures.excursion, limits.xmax));
  if (limits.pe > 0) results.push_back(atMost(CheckKind::Power, figures.power, limits.pe));
  if (limits.portSpeed > 0 && figures.portSpeed) {
    results.push_back(atMost(CheckKind::PortSpeed, *figures.portSpeed, limits.portSpeed));
  }
  if (limits.portSpeed > 0 && figures.rearPortSpeed) {
    results.push_back(atMost(CheckKind::RearPortSpeed, *figures.rearPortSpeed, limits.portSpeed));
  }
  if (limits.radiatorXmax > 0 && figures.radiatorExcursion) {
    results.push_back(
        atMost(CheckKind::RadiatorExcursion, *figures.radiatorExcursion, limits.radiatorXmax));
  }
  if (limits.f3Below > 0) {
    CheckResult r{CheckKind::F3, Verdict::Fail, figures.f3, figures.f3, limits.f3Below, {}};
    if (figures.f3) {
      r.margin = limits.f3Below - *figures.f3;
      if (*figures.f3 <= limits.f3Below) r.verdict = Verdict::Pass;
    }
    results.push_back(r);
  }
  if (limits.rippleDb > 0)
    results.push_back(atMost(CheckKind::Ripple, figures.ripple, limits.rippleDb));
  if (limits.minImpedance > 0) {
    const Worst& z = figures.impedance;
    CheckResult r{CheckKind::MinImpedance, Verdict::Pass,       z.value,
                  z.frequencyHz,           limits.minImpedance, z.value - limits.minImpedance};
    if (z.value < limits.minImpedance) {
      r.verdict = Verdict::Fail;
    } else if (z.value * kWarnShare < limits.minImpedance) {
      r.verdict = Verdict::Warn;
    }
    results.push_back(r);
  }
  return results;
}

bool anyFails(const std::vector<CheckResult>& results) {
  return std::any_of(results.begin(), results.end(),
                     [](const CheckResult& r) { return r.verdict == Verdict::Fail; });
}

}  // namespace sv::model
