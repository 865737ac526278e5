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

}  // namespace

BoxVerdict evaluateBox(const DriverParameters& driver, const Box& box, const Drive& drive,
                       const SearchLimits& limits) {
  return evaluateBox(driver, box, drive, limits, FilterChain{});
}

BoxVerdict evaluateBox(const DriverParameters& driver, const Box& box, const Drive& drive,
                       const SearchLimits& limits, const FilterChain& chain) {
  BoxVerdict v;
  v.box = box;
  const Loudspeaker s(driver, box, drive);
  std::vector<double> frequencies(static_cast<size_t>(std::max(limits.checkPoints, 0)));
  for (size_t i = 0; i < frequencies.size(); ++i) {
    frequencies[i] = logPoint(limits.fromHz, limits.toHz, static_cast<int>(i), limits.checkPoints);
  }
  std::vector<SystemPoint> points = s.solve(frequencies);
  applyChain(chain, points);
  DesignFigures figures = readFigures(s, chain, points);
  // The crossing read closely: the coarse grid's straight line would miss it.
  if (figures.f3AboveHz) {
    figures.f3 = bisectF3(s, chain, *figures.f3BelowHz, *figures.f3AboveHz);
  }
  v.f3 = figures.f3;
  v.rippleDb = figures.ripple.value;
  v.excursion = figures.excursion.value;
  v.power = figures.power.value;
  v.portSpeed = figures.portSpeed ? figures.portSpeed->value : 0;
  v.minImpedance =
      points.empty() ? std::numeric_limits<double>::infinity() : figures.impedance.value;
  CheckLimits checked;
  if (driver.xmax > 0 && driver.sd > 0) checked.xmax = driver.xmax;
  checked.pe = driver.pe;
  checked.portSpeed = limits.portSpeed;
  if (box.radiator && box.radiator->xmax > 0 && driver.sd > 0)
    checked.radiatorXmax = box.radiator->xmax;
  checked.f3Below = limits.f3Below;
  checked.rippleDb = limits.rippleDb;
  checked.minImpedance = limits.minImpedance;
  v.passes = !anyFails(checkDesign(figures, checked)) && v.f3.has_value();
  return v;
}

std::vector<Box> gridBoxes(const SearchGrid& grid) {
  std::vector<Box> boxes;
  for (int i = 0; i < grid.volumes; ++i) {
    const double volume = logPoint(grid.minVolume, grid.maxVolume, i, grid.volumes);
    if (grid.kind == BoxKind::Vented) {
      for (int j = 0; j < grid.tunings; ++j) {
        Box b = ventedBox(volume, logPoint(grid.minTuning, grid.maxTuning, j, grid.tunings));
        b.port = grid.port;
        boxes.push_back(b);
      }
    } else {
      boxes.push_back(sealedBox(volume));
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
