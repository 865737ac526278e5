// From a drawn screen model to the bytes of a frame, for every graphics mode and
// presenter: the first frame of a page (encoding) and a page flip (ready bytes).
// Counters: the frame's size in bytes.
//
//   build/bench/graphics_bench [--benchmark_filter=Sixel]

#include <benchmark/benchmark.h>

#include "platform/graphics_frame.h"
#include "sample_graph.h"

namespace {

using sv::GraphicsPresenter;
using sv::ScreenMode;
using sv::ScreenModel;
using sv::TerminalCaps;

constexpr ScreenMode kModes[] = {ScreenMode::Mono720x348, ScreenMode::Mono640x200,
                                 ScreenMode::Color640x200, ScreenMode::Color640x350,
                                 ScreenMode::Color640x480};
constexpr const char* kModeNames[] = {"Mono720x348", "Mono640x200", "Color640x200", "Color640x350",
                                      "Color640x480"};

// A window of 80 x 30 cells; cell_w x cell_h pixels each (0: the terminal does not say).
TerminalCaps caps(const char* kind, int cell_w, int cell_h) {
  TerminalCaps c;
  c.answered = c.unicode = true;
  c.terminal_class = 62;
  c.cols = 80;
  c.rows = 30;
  c.sixel = std::string(kind) == "sixel";
  c.kitty = std::string(kind) == "kitty";
  c.window_width_px = 80 * cell_w;
  c.window_height_px = 30 * cell_h;
  return c;
}

void firstFrame(benchmark::State& state, ScreenMode mode, TerminalCaps c) {
  ScreenModel m;
  sample::drawGraph(m, mode, modeInfo(mode).sixteen_colours);
  size_t bytes = 0;
  for (auto _ : state) {
    GraphicsPresenter p(c);
    const std::string f = p.frame(m);
    bytes = f.size();
    benchmark::DoNotOptimize(f.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void pageFlip(benchmark::State& state, TerminalCaps c) {
  ScreenModel m;
  sample::drawPages(m);
  GraphicsPresenter p(c);
  m.setShownPage(0);
  p.frame(m);
  m.setShownPage(1);
  p.frame(m);
  int page = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    m.setShownPage(page);
    const std::string f = p.frame(m);
    bytes = f.size();
    benchmark::DoNotOptimize(f.data());
    page ^= 1;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

struct Window {
  const char* name;
  int cell_w, cell_h;
};

const int registered = [] {
  for (const char* kind : {"kitty", "sixel", "braille"}) {
    // The mode's own cell size (8 x 16), and a large window (12 x 24 cells).
    for (const Window& w : {Window{"8x16", 8, 16}, Window{"12x24", 12, 24}}) {
      if (std::string(kind) == "braille" && w.cell_w != 8) continue;  // no pixels involved
      for (size_t i = 0; i < std::size(kModes); ++i) {
        const std::string name = std::string("FirstFrame/") + kind + "/" + kModeNames[i] + "/cells" + w.name;
        benchmark::RegisterBenchmark(name.c_str(), firstFrame, kModes[i], caps(kind, w.cell_w, w.cell_h))
            ->Unit(benchmark::kMillisecond);
      }
      const std::string flip = std::string("PageFlip/") + kind + "/Color640x350/cells" + w.name;
      benchmark::RegisterBenchmark(flip.c_str(), pageFlip, caps(kind, w.cell_w, w.cell_h))
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
