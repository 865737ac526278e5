#include <benchmark/benchmark.h>

#include "design/screens.h"
#include "fake_platform.h"
#include "response/screens.h"

// Drawing the response graph into the screen model, from the call to the key
// wait, for each display type (the terminal encoding comes on top of this).

namespace sv {
namespace {

void drawGraph(benchmark::State& state, const char* displayType) {
  test::Harness h;
  h.program.settings.displayType = displayType;
  h.program.settings.plotResolution = 1;
  h.program.driver = {"BENCH", 30, 0.4, 3, 6, 0.5};
  h.program.design.designType = kOptimalPorted;
  h.program.design.boxVolume = 2;
  h.program.design.tuningFrequency = 30;
  computeVentedResponse(h.program);
  for (auto _ : state) {
    h.keys().type("x");
    showResponseGraph(h.program);
    benchmark::DoNotOptimize(h.screen().version());
  }
}

BENCHMARK_CAPTURE(drawGraph, HERC, "HERC")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawGraph, CGA, "CGA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawGraph, EGA, "EGA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawGraph, VGA, "VGA")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv
