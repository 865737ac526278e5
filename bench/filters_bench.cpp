#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_design.h"
#include "model/air.h"
#include "model/filters.h"
#include "model/loudspeaker.h"

// The cost of a chain of eight sections in front of the physical model: one
// vented design swept over 10,000 log-spaced points from 10 hertz to 20
// kilohertz, bare and through the chain (a fourth-order Butterworth high pass
// of four sections, a Linkwitz transform, a dip, a shelf and an all-pass).
// bench/filters_bench.sh prints the share the chain adds (goal: 20% at most).

namespace sv::model {
namespace {

Loudspeaker design() {
  return bench::benchDesign();
}

FilterChain eightSections() {
  FilterChain chain = passFilter(Pass::High, Family::Butterworth, 8, 20);
  for (const FilterChain& more : {linkwitzTransform(40, 0.8, 30, 0.6), peakingEq(60, -3, 2),
                                  lowShelf(100, 3, 0.707), allPass(200, 0.6)}) {
    chain.insert(chain.end(), more.begin(), more.end());
  }
  return chain;
}

std::vector<double> grid() {
  std::vector<double> f(10000);
  for (size_t i = 0; i < f.size(); ++i) {
    f[i] = 10 * std::pow(2000.0, static_cast<double>(i) / static_cast<double>(f.size() - 1));
  }
  return f;
}

double levels(const std::vector<SystemPoint>& points) {
  double sum = 0;
  for (const SystemPoint& p : points) sum += splDb(p) + p.phaseDeg + p.groupDelay;
  return sum;
}

void bare(benchmark::State& state) {
  const Loudspeaker speaker = design();
  const std::vector<double> f = grid();
  for (auto _ : state) benchmark::DoNotOptimize(levels(speaker.sweep(f)));
  state.SetItemsProcessed(state.iterations() * 10000);
}

void throughChain(benchmark::State& state) {
  const Loudspeaker speaker = design();
  const FilterChain chain = eightSections();
  const std::vector<double> f = grid();
  for (auto _ : state) benchmark::DoNotOptimize(levels(speaker.sweep(f, chain)));
  state.SetItemsProcessed(state.iterations() * 10000);
}

BENCHMARK(bare)->Name("filters/sweep_10000_points")->Unit(benchmark::kMillisecond);
BENCHMARK(throughChain)
    ->Name("filters/sweep_10000_points_eight_sections")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv::model
