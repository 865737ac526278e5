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

}  // namespace

BoxVerdict evaluateBox(const DriverParameters& driver, const Box& box, const Drive& drive,
                       const SearchLimits& limits) {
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
  for (int i = limits.checkPoints; i-- > 0;) {
    const double f = logPoint(limits.fromHz, limits.toHz, i, limits.checkPoints);
    SystemPoint p = s.at(f);
    if (!limits.chain.empty()) {
      // The chain scales the coil's current by its gain.
      const double before = std::norm(p.current);
      applyChain(limits.chain, p);
      gainSquared = std::max(gainSquared, std::norm(p.current) / before);
    }
    const double level = relativeLevelDb(s, p);
    v.rippleDb = std::max(v.rippleDb, level);
    v.excursion = std::max(v.excursion, excursionPeak(p));
    if (const auto speed = portAirSpeedPeak(s, p)) v.portSpeed = std::max(v.portSpeed, *speed);
    v.minImpedance = std::min(v.minImpedance, impedanceOhms(p));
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

std::vector<Box> gridBoxes(const SearchGrid& grid) {
  std::vector<Box> boxes;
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
        boxes.push_back(b);
      }
    } else {
      Box b = sealedBox(volume);
      losses(b);
      boxes.push_back(b);
    }
  }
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
  const std::vector<Box> boxes = gridBoxes(grid);
  std::vector<BoxVerdict> passing;
  for (const Box& b : boxes) {
    BoxVerdict v = evaluateBox(driver, b, drive, limits);
    ++r.tried;
    if (progress && r.tried % 1024 == 0) {
      progress(static_cast<double>(r.tried) / static_cast<double>(boxes.size()), user);
    }
    if (!v.passes) continue;
    ++r.passed;
    if (!r.best || *v.f3 < *r.best->f3) r.best = v;
    passing.push_back(v);
  }
  r.front = paretoFront(std::move(passing));
  return r;
}

}  // namespace sv::model
