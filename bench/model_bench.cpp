#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench_design.h"
#include "model/air.h"
#include "model/loudspeaker.h"

// Every output of the physical model for one vented design (and for a passive
// radiator box and each bandpass box, goal 10 ms for the sixth-order ones) on 10,000
// log-spaced points from 10 hertz to 20 kilohertz: the sweep (solution, phase
// unwrapped, group delay), then each point's level, impedance, excursion, cone
// velocity, port air speed and maximum output. bench/model_bench.sh runs it
// beside bench/model_numpy.py, which computes the same impedance and level.

namespace sv::model {
namespace {

using bench::benchDesign;

std::vector<double> grid(int points) {
  std::vector<double> f(static_cast<size_t>(points));
  for (int i = 0; i < points; ++i) {
    f[static_cast<size_t>(i)] = 10 * std::pow(2000.0, static_cast<double>(i) / (points - 1));
  }
  return f;
}

double known(const std::optional<double>& value) {
  return value.value_or(0);
}

void everyOutputOf(benchmark::State& state, const Loudspeaker& speaker) {
  const std::vector<double> f = grid(10000);
  for (auto _ : state) {
    const std::vector<SystemPoint> points = speaker.sweep(f);
    double sum = 0;
    for (const SystemPoint& p : points) {
      sum += splDb(p) + relativeLevelDb(speaker, p) + p.phaseDeg + p.groupDelay;
      sum += impedanceOhms(p) + impedancePhaseDeg(p);
      sum += excursionPeak(p) + excursionPeakToPeak(p) + coneVelocityPeak(p);
      sum += known(portAirSpeedPeak(speaker, p)) + known(rearPortAirSpeedPeak(speaker, p));
      sum += known(radiatorExcursionPeak(speaker, p));
      const MaxOutput m = maxOutput(speaker, p);
      sum += *m.splDb + *m.excursionPower + *m.thermalPower + known(m.portSpeedPower) +
             known(m.radiatorPower);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void everyOutput(benchmark::State& state) {
  everyOutputOf(state, benchDesign());
}
void everyOutputPassiveRadiator(benchmark::State& state) {
  everyOutputOf(state, bench::benchPassiveRadiatorDesign());
}
void everyOutputBandpass4(benchmark::State& state) {
  everyOutputOf(state, bench::benchBandpassDesign(BoxKind::Bandpass4));
}
void everyOutputBandpass6Series(benchmark::State& state) {
  everyOutputOf(state, bench::benchBandpassDesign(BoxKind::Bandpass6Series));
}
void everyOutputBandpass6Parallel(benchmark::State& state) {
  everyOutputOf(state, bench::benchBandpassDesign(BoxKind::Bandpass6Parallel));
}

// What bench/model_numpy.py computes: the solution, the impedance and the level.
void solutionOnly(benchmark::State& state) {
  const Loudspeaker speaker = benchDesign();
  const std::vector<double> f = grid(10000);
  for (auto _ : state) {
    double sum = 0;
    for (const SystemPoint& p : speaker.solve(f)) {
      sum += impedanceOhms(p) + impedancePhaseDeg(p) + splDb(p);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

BENCHMARK(everyOutput)->Name("model/every_output_10000_points")->Unit(benchmark::kMillisecond);
BENCHMARK(everyOutputPassiveRadiator)
    ->Name("model/passive_radiator_every_output_10000_points")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(everyOutputBandpass4)
    ->Name("model/bandpass4_every_output_10000_points")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(everyOutputBandpass6Series)
    ->Name("model/bandpass6_series_every_output_10000_points")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(everyOutputBandpass6Parallel)
    ->Name("model/bandpass6_parallel_every_output_10000_points")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(solutionOnly)
    ->Name("model/impedance_and_spl_10000_points")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv::model
