#include "model/box_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/design_checks.h"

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

// The limits' grid's frequencies, the same for every box.
std::vector<double> gridFrequencies(const SearchLimits& limits) {
  std::vector<double> f(static_cast<size_t>(std::max(limits.checkPoints, 0)));
  for (int i = 0; i < limits.checkPoints; ++i) {
    f[static_cast<size_t>(i)] = logPoint(limits.fromHz, limits.toHz, i, limits.checkPoints);
  }
  return f;
}

// A chain's gain at each point of the limits' grid, the same for every box
// (none without a chain): its size, and in decibels.
struct GridGain {
  double gain = 1;
  double db = 0;
};
std::vector<GridGain> gridGains(const FilterChain& chain, const std::vector<double>& frequencies) {
  std::vector<GridGain> gains;
  if (chain.empty()) return gains;
  gains.reserve(frequencies.size());
  const ChainResponse filters(chain);
  for (const double f : frequencies) {
    const double g = std::abs(filters.at(f).gain);
    gains.push_back({g, 20 * std::log10(g)});
  }
  return gains;
}

// One box, solved on the limits' grid once (`points`), judged behind one chain
// (made ready once for every box).
BoxVerdict judgeOnGrid(const DriverParameters& driver, const Loudspeaker& s,
                       const std::vector<SystemPoint>& points, const SearchLimits& limits,
                       const ChainResponse& filters, const std::vector<GridGain>& gains) {
  BoxVerdict v;
  const Box& box = s.box();
  v.box = box;
  const Drive& drive = s.drive();
  const double powerIn = drive.voltage * drive.voltage / s.circuit().re;
  double gainSquared = filters.empty() ? 1 : 0;
  v.minImpedance = std::numeric_limits<double>::infinity();
  // The level on the grid from the top down: the last point from which it
  // stays within 3 dB, and the first below it.
  std::optional<double> lowestAbove, below;
  bool downward = true;
  int rippleAt = 0, excursionAt = 0, speedAt = 0, impedanceAt = 0, radiatorAt = 0;
  for (int i = limits.checkPoints; i-- > 0;) {
    const SystemPoint& p = points[static_cast<size_t>(i)];
    const double f = p.frequency;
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
    if (const auto x = radiatorExcursionPeak(s, p)) {
      worse(*x * g.gain, v.radiatorExcursion, radiatorAt);
    }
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
        filters.apply(p);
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
    filters.apply(p);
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
  if (box.radiator && near(radiatorAt, v.radiatorExcursion, box.radiator->xmax)) {
    v.radiatorExcursion =
        std::max(v.radiatorExcursion, peakAround(limits, radiatorAt, [&](double f) {
                   return *radiatorExcursionPeak(s, point(f));
                 }));
  }
  if (limits.minImpedance > 0 && impedanceAt > 0 && impedanceAt < limits.checkPoints - 1 &&
      v.minImpedance >= limits.minImpedance && v.minImpedance * kNearShare <= limits.minImpedance) {
    v.minImpedance = std::min(v.minImpedance, -peakAround(limits, impedanceAt, [&](double f) {
                                return -impedanceOhms(point(f));
                              }));
  }
  v.power = powerIn * gainSquared;
  // Judged as check judges a design, on the figures read here.
  DesignFigures figures;
  figures.excursion.value = v.excursion;
  figures.power.value = v.power;
  if (box.port) figures.portSpeed = Worst{v.portSpeed, 0};
  if (box.radiator) figures.radiatorExcursion = Worst{v.radiatorExcursion, 0};
  figures.impedance.value = v.minImpedance;
  figures.ripple.value = v.rippleDb;
  figures.f3 = v.f3;
  CheckLimits checked;
  if (driver.xmax > 0 && driver.sd > 0) checked.xmax = driver.xmax;
  checked.pe = driver.pe;
  checked.portSpeed = limits.portSpeed;
  if (box.radiator) checked.radiatorXmax = box.radiator->xmax;
  checked.f3Below = limits.f3Below;
  checked.rippleDb = limits.rippleDb;
  checked.minImpedance = limits.minImpedance;
  v.passes = !anyFails(checkDesign(figures, checked)) && v.f3.has_value();
  return v;
}

}  // namespace

BoxVerdict evaluateBox(const DriverParameters& driver, const Box& box, const Drive& drive,
                       const SearchLimits& limits) {
  const std::vector<double> frequencies = gridFrequencies(limits);
  const Loudspeaker s(driver, box, drive);
  return judgeOnGrid(driver, s, s.solve(frequencies), limits, ChainResponse(limits.chain),
                     gridGains(limits.chain, frequencies));
}

namespace {

// Each box of the grid in turn, volume by volume, each tuning in turn, to
// `visit` with the place of its volume on the grid and the mass added to each
// radiator; how many tunings the radiators cannot reach.
template <typename Visit>
long forEachBox(const SearchGrid& grid, Visit visit) {
  long unbuildable = 0;
  if (grid.kind == BoxKind::PassiveRadiator && !grid.radiator) {
    throw ModelError("the box has no passive radiator");
  }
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
        visit(b, i, 0.0);
      }
    } else if (grid.kind == BoxKind::PassiveRadiator) {
      for (int j = 0; j < grid.tunings; ++j) {
        const double tuning = logPoint(grid.minTuning, grid.maxTuning, j, grid.tunings);
        const double mass = addedMassForTuning(*grid.radiator, volume, tuning);
        if (mass < 0) {
          ++unbuildable;
          continue;
        }
        Box b = passiveRadiatorBox(volume, withAddedMass(*grid.radiator, mass));
        losses(b);
        visit(b, i, mass);
      }
    } else {
      Box b = sealedBox(volume);
      losses(b);
      visit(b, i, 0.0);
    }
  }
  return unbuildable;
}

}  // namespace

std::vector<Box> gridBoxes(const SearchGrid& grid) {
  std::vector<Box> boxes;
  forEachBox(grid, [&boxes](const Box& b, int, double) { boxes.push_back(b); });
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
  // Each chain in turn behind each box, its gain on the grid read once.
  const std::vector<double> frequencies = gridFrequencies(limits);
  std::vector<const FilterChain*> chains;
  if (grid.chains.empty()) {
    chains.push_back(&limits.chain);
  } else {
    for (const FilterChain& c : grid.chains) chains.push_back(&c);
  }
  std::vector<ChainResponse> responses;
  std::vector<std::vector<GridGain>> gains;
  gains.reserve(chains.size());
  for (const FilterChain* c : chains) {
    responses.emplace_back(*c);
    gains.push_back(gridGains(*c, frequencies));
  }
  const bool tuned = grid.kind == BoxKind::Vented || grid.kind == BoxKind::PassiveRadiator;
  // The tunings the radiators cannot reach are no part of the work.
  const long unbuildable =
      grid.kind == BoxKind::PassiveRadiator ? forEachBox(grid, [](const Box&, int, double) {}) : 0;
  const double boxes =
      (static_cast<double>(std::max(grid.volumes, 0)) * (tuned ? std::max(grid.tunings, 0) : 1) -
       static_cast<double>(unbuildable)) *
      static_cast<double>(chains.size());
  // Only the lowest F3 of each volume can be on the front: a grid of millions
  // of boxes keeps one a volume.
  std::vector<std::optional<BoxVerdict>> ofVolume(static_cast<size_t>(std::max(grid.volumes, 0)));
  r.unbuildable = forEachBox(grid, [&](const Box& b, int volume, double mass) {
    // The box's solution on the grid is the same behind every chain.
    const Loudspeaker s(driver, b, drive);
    const std::vector<SystemPoint> points = s.solve(frequencies);
    for (size_t c = 0; c < chains.size(); ++c) {
      BoxVerdict v = judgeOnGrid(driver, s, points, limits, responses[c], gains[c]);
      v.chain = c;
      v.addedMass = mass;
      ++r.tried;
      if (progress && r.tried % 1024 == 0) progress(static_cast<double>(r.tried) / boxes, user);
      if (!v.passes) continue;
      ++r.passed;
      if (!r.best || *v.f3 < *r.best->f3) r.best = v;
      std::optional<BoxVerdict>& kept = ofVolume[static_cast<size_t>(volume)];
      if (!kept || *v.f3 < *kept->f3) kept = v;
    }
  });
  std::vector<BoxVerdict> passing;
  for (const std::optional<BoxVerdict>& v : ofVolume) {
    if (v) passing.push_back(*v);
  }
  r.front = paretoFront(std::move(passing));
  return r;
}

}  // namespace sv::model
