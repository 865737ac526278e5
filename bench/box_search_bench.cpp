#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_design.h"
#include "model/air.h"
#include "model/box_search.h"

// Boxes a second through the design search: a vented grid of 100 volumes by
// 100 tunings (10,000 boxes) held to excursion, power, port speed and ripple.
// The goal: 100,000 boxes in a few seconds on one core.

namespace sv::model {
namespace {

// 100 volumes of 10 to 60 litres by 100 tunings of 20 to 60 Hz, the port the
// benchmarks' own.
SearchGrid ventedGrid() {
  SearchGrid grid;
  grid.kind = BoxKind::Vented;
  grid.minVolume = 0.010;
  grid.maxVolume = 0.060;
  grid.minTuning = 20;
  grid.maxTuning = 60;
  grid.port = bench::benchPort();
  return grid;
}

void countBoxes(benchmark::State& state, const DriverParameters& d, const SearchGrid& grid,
                const SearchLimits& limits) {
  long boxes = 0;
  for (auto _ : state) {
    const SearchResult r = searchBoxes(d, grid, Drive{8.94, 1, Space::Half}, limits);
    benchmark::DoNotOptimize(r.best);
    boxes += r.tried;
  }
  state.counters["boxes_per_second"] =
      benchmark::Counter(static_cast<double>(boxes), benchmark::Counter::kIsRate);
}

// filtered: behind a fourth-order subsonic high pass, whose excursion peak lies
// between the grid's points and is looked for there near the limit.
void searchVented(benchmark::State& state, bool filtered) {
  const DriverParameters d = bench::benchDriver();
  SearchGrid grid = ventedGrid();
  SearchLimits limits;
  limits.rippleDb = 1;
  if (filtered) limits.chain = passFilter(Pass::High, Family::Butterworth, 4, 20);
  countBoxes(state, d, grid, limits);
}
BENCHMARK_CAPTURE(searchVented, plain, false)
    ->Name("search/vented_10000_boxes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchVented, filtered, true)
    ->Name("search/vented_10000_boxes_filtered")
    ->Unit(benchmark::kMillisecond);

// The same grid behind ten subsonic high passes, 15 to 35 Hz (a filter's
// range): 100,000 boxes tried, each box solved once for the ten.
void searchVentedFilterRange(benchmark::State& state) {
  const DriverParameters d = bench::benchDriver();
  SearchGrid grid = ventedGrid();
  for (int k = 0; k < 10; ++k) {
    grid.chains.push_back(
        passFilter(Pass::High, Family::Butterworth, 4, 15 * std::pow(35.0 / 15.0, k / 9.0)));
  }
  SearchLimits limits;
  limits.rippleDb = 1;
  countBoxes(state, d, grid, limits);
}
BENCHMARK(searchVentedFilterRange)
    ->Name("search/vented_10000_boxes_10_filters")
    ->Unit(benchmark::kMillisecond);

// Passive-radiator boxes over the same volumes and tunings, each reached by
// the mass added to the radiators and held to their Xmax as well; the 859
// tunings above the radiators' own are not built: 9,141 boxes are tried.
void searchRadiator(benchmark::State& state) {
  const DriverParameters d = bench::benchDriver();
  SearchGrid grid = ventedGrid();
  grid.kind = BoxKind::PassiveRadiator;
  grid.port.reset();
  PassiveRadiator radiator;
  radiator.fs = 40;
  radiator.qms = 5;
  radiator.vas = 0.060;
  radiator.sd = 0.033;
  radiator.xmax = 0.008;
  grid.radiator = radiator;
  SearchLimits limits;
  limits.rippleDb = 1;
  countBoxes(state, d, grid, limits);
}
BENCHMARK(searchRadiator)->Name("search/radiator_10000_grid")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv::model
