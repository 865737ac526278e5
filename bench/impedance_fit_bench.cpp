#include <benchmark/benchmark.h>

#include "measured_impedance.h"
#include "model/impedance_curve.h"
#include "model/impedance_fit.h"

// The fit of a 500-point measured impedance curve (the model's woofer with 1%
// noise), as params --zma runs it: with the phase and without, each coil; and
// the ZMA text read first. The goal is 50 ms a fit at most.

namespace sv::model {
namespace {

ImpedanceCurve curve(bool phase) {
  test::Noise noise;
  return test::measuredImpedance(Loudspeaker(test::fittedWoofer(), freeAir()), phase, noise);
}

void fit(benchmark::State& state, bool phase, CoilModel coil) {
  const ImpedanceCurve c = curve(phase);
  for (auto _ : state) benchmark::DoNotOptimize(fitImpedance(c, 0, 1e6, coil));
}

void readAndFit(benchmark::State& state) {
  const std::string text = test::zmaText(curve(true));
  for (auto _ : state)
    benchmark::DoNotOptimize(fitImpedance(readZma(text), 0, 1e6, CoilModel::Plain));
}

BENCHMARK_CAPTURE(fit, plain_coil_with_phase, true, CoilModel::Plain)
    ->Name("impedance_fit/500_points_plain_coil")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fit, plain_coil_magnitude, false, CoilModel::Plain)
    ->Name("impedance_fit/500_points_magnitude_only")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fit, lossy_coil_with_phase, true, CoilModel::Lossy)
    ->Name("impedance_fit/500_points_lossy_coil")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(readAndFit)
    ->Name("impedance_fit/500_point_zma_read_and_fitted")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv::model
