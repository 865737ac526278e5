#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>

#include "cli/context.h"
#include "cli/design_input.h"

namespace sv::cli {

// A command that takes a design the way `sealed` and `ported` do, as a word of
// its own after it: `response sealed --fs 30 ...`. The command's own options
// may stand anywhere after its name.
struct DesignChoice {
  DesignOptions sealed;
  DesignOptions ported;
};

using DesignRun = std::function<int(const DesignOptions&)>;

// Adds `sealed` and `ported` under `command`; the one given runs `body`.
void addDesignWords(CLI::App& command, DesignChoice& choice, Run& run, const DesignRun& body);

// The response table of a design on the grid of a resolution: each point's
// level, empty where its step failed.
struct ResponsePoint {
  int frequency_hz = 0;
  Figure level_db;
};
std::vector<ResponsePoint> designResponse(const Design& design, int resolution, Steps& steps);

}  // namespace sv::cli
