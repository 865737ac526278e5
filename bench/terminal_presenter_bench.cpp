#include <benchmark/benchmark.h>

#include "platform/terminal_presenter.h"

// The presenter's work per frame: an unchanged menu (the usual case at a key
// wait) and a full repaint (after a mode switch or a resize).

namespace sv {
namespace {

void drawMenu(ScreenModel& model) {
  model.clear();
  for (int row = 8; row <= 16; ++row) {
    model.locate(row, 23);
    model.print("1. calculate ENCLOSURE dimensions");
  }
  model.locate(23, 1);
}

void unchangedMenu(benchmark::State& state) {
  ScreenModel model;
  model.switchMode(ScreenMode::Text80);
  model.setTextColours(14, 1);
  TerminalPresenter presenter{TerminalCaps{}};
  drawMenu(model);
  presenter.frame(model, true);
  size_t bytes = 0;
  for (auto _ : state) {
    drawMenu(model);
    bytes += presenter.frame(model, true).size();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void fullRepaint(benchmark::State& state) {
  ScreenModel model;
  model.switchMode(ScreenMode::Text80);
  model.setTextColours(14, 1);
  drawMenu(model);
  TerminalPresenter presenter{TerminalCaps{}};
  size_t bytes = 0;
  for (auto _ : state) {
    presenter.invalidate();
    bytes += presenter.frame(model, true).size();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

BENCHMARK(unchangedMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(fullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sv
