#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "cli/context.h"
#include "cli/driver_input.h"

namespace sv::cli {

// How many drivers the box holds and how they are wired: --drivers,
// --wiring, --isobaric, --voice-coils, --coil-wiring, as given.
struct ArrangementOptions {
  std::string drivers, wiring, isobaric, voice_coils, coil_wiring;
};

// A design given on the command line: `sealed` with --qtc or --volume, or
// `ported` with nothing, --volume, or --volume and --tuning.
struct DesignOptions {
  DriverOptions driver;
  ArrangementOptions arrangement;
  bool sealed = true;
  std::string qtc, volume, tuning;
  CLI::Option* qtc_option = nullptr;
  CLI::Option* volume_option = nullptr;
  CLI::Option* tuning_option = nullptr;
};

void addArrangementOptions(CLI::App& command, ArrangementOptions& options);
void addSealedOptions(CLI::App& command, DesignOptions& options);
void addPortedOptions(CLI::App& command, DesignOptions& options);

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

}  // namespace sv::cli
