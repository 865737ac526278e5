#include "model/box_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv::model {

namespace {

double logPoint(double from, double to, int i, int count) {
  if (count <= 1) return from;
  return from * std::pow(to / from, i / (count - 1.0));
}

// Half the power below the flat level.
const double kDown = -10 * std::log10(2.0);

// A worst figure this near its limit is looked for between the grid's points.
constexpr double kNearShare = 0.9;

// The largest of a figure between the grid's points either side of `at`
// (a golden-section search on a logarithmic axis): the coarse grid can step
// over a peak.
template <typename Figure>
double peakAround(const SearchLimits& limits, int at, Figure figure) {
  constexpr double kGolden = 0.6180339887498949;
  double lo = std::log(logPoint(limits.fromHz, limits.toHz, at - 1, limits.checkPoints));
  double hi = std::log(logPoint(limits.fromHz, limits.toHz, at + 1, limits.checkPoints));
  double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
  double fa = figure(std::exp(a)), fb = figure(std::exp(b));
  for (int k = 0; k < 14; ++k) {
    if (fa < fb) {
      lo = a;
      a = b;
      fa = fb;
      b = lo + kGolden * (hi - lo);
      fb = figure(std::exp(b));
    } else {
      hi = b;
      b = a;
      fb = fa;
      a = hi - kGolden * (hi - lo);
      fa = figure(std::exp(a));
    }
  }
  return std::max(fa, fb);
}

// The chain's gain at each point of the limits' grid, the same for every box
// (none without a chain): its size, and in decibels.
struct GridGain {
  double gain = 1;
  double db = 0;
};
std::vector<GridGain> gridGains(const SearchLimits& limits) {
  std::vector<GridGain> gains;
  if (limits.chain.empty()) return gains;
  gains.reserve(static_cast<size_t>(limits.checkPoints));
  for (int i = 0; i < limits.checkPoints; ++i) {
    const double g = std::abs(
        chainAt(limits.chain, logPoint(limits.fromHz, limits.toHz, i, limits.checkPoints)).gain);
    gains.push_back({g, 20 * std::log10(g)});
  }
  return gains;
}

BoxVerdict evaluateOnGrid(const DriverParameters& driver, const Box& box, const Drive& drive,
                          const SearchLimits& limits, const std::vector<GridGain>& gains) {
  BoxVerdict v;
  v.box = box;
  const Loudspeaker s(driver, box, drive);
  const double powerIn = drive.voltage * drive.voltage / s.circuit().re;
  double gainSquared = limits.chain.empty() ? 1 : 0;
  v.minImpedance = std::numeric_limits<double>::infinity();
  // The level on the grid from the top down: the last point from which it
  // stays within 3 dB, and the first below it.
  std::optional<double> lowestAbove, below;
  bool downward = true;
  int rippleAt = 0, excursionAt = 0, speedAt = 0, impedanceAt = 0;
  for (int i = limits.checkPoints; i-- > 0;) {
    const double f = logPoint(limits.fromHz, limits.toHz, i, limits.checkPoints);
    const SystemPoint p = s.at(f);
    // The chain scales every flow and pressure by its gain, as applyChain does.
    const GridGain g = gains.empty() ? GridGain{} : gains[static_cast<size_t>(i)];
    gainSquared = std::max(gainSquared, g.gain * g.gain);
    const double level = relativeLevelDb(s, p) + g.db;
    auto worse = [i](double value, double& worst, int& at) {
      if (value > worst) {
        worst = value;
        at = i;
      }
    };
    worse(level, v.rippleDb, rippleAt);
    worse(excursionPeak(p) * g.gain, v.excursion, excursionAt);
    if (const auto speed = portAirSpeedPeak(s, p)) worse(*speed * g.gain, v.portSpeed, speedAt);
    if (impedanceOhms(p) < v.minImpedance) {
      v.minImpedance = impedanceOhms(p);
      impedanceAt = i;
    }
    if (downward) {
      if (level < kDown) {
        below = f;
        downward = false;
      } else {
        lowestAbove = f;
      }
    }
  }
  if (lowestAbove) {
    if (!below) {
      v.f3 = *lowestAbove;
    } else {
      // Between the two, where the level crosses -3 dB.
      double lo = *below, hi = *lowestAbove;
      for (int k = 0; k < 20 && hi / lo > 1.0005; ++k) {
        const double mid = std::sqrt(lo * hi);
        SystemPoint p = s.at(mid);
        if (!limits.chain.empty()) applyChain(limits.chain, p);
        if (relativeLevelDb(s, p) < kDown) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      v.f3 = hi;
    }
  }
  // Where a figure is worst between two points and near its limit, its peak.
  auto point = [&](double f) {
    SystemPoint p = s.at(f);
    applyChain(limits.chain, p);
    return p;
  };
  auto near = [&](int at, double worst, double limit) {
    return limit > 0 && at > 0 && at < limits.checkPoints - 1 && worst >= kNearShare * limit &&
           worst <= limit;
  };
  if (near(rippleAt, v.rippleDb, limits.rippleDb)) {
    v.rippleDb = std::max(v.rippleDb, peakAround(limits, rippleAt, [&](double f) {
                            return relativeLevelDb(s, point(f));
                          }));
  }
  if (driver.sd > 0 && near(excursionAt, v.excursion, driver.xmax)) {
    v.excursion = std::max(v.excursion, peakAround(limits, excursionAt, [&](double f) {
                             return excursionPeak(point(f));
                           }));
  }
  if (box.port && near(speedAt, v.portSpeed, limits.portSpeed)) {
    v.portSpeed = std::max(v.portSpeed, peakAround(limits, speedAt, [&](double f) {
                             return *portAirSpeedPeak(s, point(f));
                           }));
  }
  if (limits.minImpedance > 0 && impedanceAt > 0 && impedanceAt < limits.checkPoints - 1 &&
      v.minImpedance >= limits.minImpedance && v.minImpedance * kNearShare <= limits.minImpedance) {
    v.minImpedance = std::min(v.minImpedance, -peakAround(limits, impedanceAt, [&](double f) {
                                return -impedanceOhms(point(f));
                              }));
  }
  v.power = powerIn * gainSquared;
  bool ok = true;
  if (driver.xmax > 0 && driver.sd > 0) ok &= v.excursion <= driver.xmax;
  if (driver.pe > 0) ok &= v.power <= driver.pe;
  if (box.port && limits.portSpeed > 0) ok &= v.portSpeed <= limits.portSpeed;
  if (limits.f3Below > 0) ok &= v.f3 && *v.f3 <= limits.f3Below;
  if (limits.rippleDb > 0) ok &= v.rippleDb <= limits.rippleDb;
  if (limits.minImpedance > 0) ok &= v.minImpedance >= limits.minImpedance;
  v.passes = ok && v.f3.has_value();
  return v;
}

}  // namespace

BoxVerdict evaluateBox(const DriverParameters& driver, const Box& box, const Drive& drive,
                       const SearchLimits& limits) {
  return evaluateOnGrid(driver, box, drive, limits, gridGains(limits));
}

namespace {

// Each box of the grid in turn, volume by volume, each tuning in turn, to
// `visit` with the place of its volume on the grid.
template <typename Visit>
void forEachBox(const SearchGrid& grid, Visit visit) {
  auto losses = [&grid](Box& b) {
    if (grid.ql) b.ql = *grid.ql;
    if (grid.qa) b.qa = *grid.qa;
    if (grid.qp) b.qp = *grid.qp;
  };
  for (int i = 0; i < grid.volumes; ++i) {
    const double volume = logPoint(grid.minVolume, grid.maxVolume, i, grid.volumes);
    if (grid.kind == BoxKind::Vented) {
      for (int j = 0; j < grid.tunings; ++j) {
        Box b = ventedBox(volume, logPoint(grid.minTuning, grid.maxTuning, j, grid.tunings));
        b.port = grid.port;
        losses(b);
        visit(b, i);
      }
    } else {
      Box b = sealedBox(volume);
      losses(b);
      visit(b, i);
    }
  }
}

}  // namespace

std::vector<Box> gridBoxes(const SearchGrid& grid) {
  std::vector<Box> boxes;
  forEachBox(grid, [&boxes](const Box& b, int) { boxes.push_back(b); });
  return boxes;
}

std::vector<BoxVerdict> paretoFront(std::vector<BoxVerdict> passing) {
  std::sort(passing.begin(), passing.end(), [](const BoxVerdict& a, const BoxVerdict& b) {
    if (a.box.volume != b.box.volume) return a.box.volume < b.box.volume;
    return *a.f3 < *b.f3;
  });
  std::vector<BoxVerdict> front;
  for (const BoxVerdict& v : passing) {
    if (front.empty() || *v.f3 < *front.back().f3) {
      if (!front.empty() && front.back().box.volume == v.box.volume) front.pop_back();
      front.push_back(v);
    }
  }
  return front;
}

SearchResult searchBoxes(const DriverParameters& driver, const SearchGrid& grid, const Drive& drive,
                         const SearchLimits& limits, void (*progress)(double share, void* user),
                         void* user) {
  SearchResult r;
  const double boxes = static_cast<double>(std::max(grid.volumes, 0)) *
                       (grid.kind == BoxKind::Vented ? std::max(grid.tunings, 0) : 1);
  // Only the lowest F3 of each volume can be on the front: a grid of millions
  // of boxes keeps one a volume.
  std::vector<std::optional<BoxVerdict>> ofVolume(static_cast<size_t>(std::max(grid.volumes, 0)));
  const std::vector<GridGain> gains = gridGains(limits);
  forEachBox(grid, [&](const Box& b, int volume) {
    BoxVerdict v = evaluateOnGrid(driver, b, drive, limits, gains);
    ++r.tried;
    if (progress && r.tried % 1024 == 0) progress(static_cast<double>(r.tried) / boxes, user);
    if (!v.passes) return;
    ++r.passed;
    if (!r.best || *v.f3 < *r.best->f3) r.best = v;
    std::optional<BoxVerdict>& kept = ofVolume[static_cast<size_t>(volume)];
    if (!kept || *v.f3 < *kept->f3) kept = v;
  });
  std::vector<BoxVerdict> passing;
  for (const std::optional<BoxVerdict>& v : ofVolume) {
    if (v) passing.push_back(*v);
  }
  r.front = paretoFront(std::move(passing));
  return r;
}

}  // namespace sv::model
