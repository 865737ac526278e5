#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "cli/context.h"
#include "cli/driver_input.h"

namespace sv::cli {

// The boxes that only the physical model designs: passive radiators, and
// bandpass boxes of the fourth and sixth order.
enum class ModelBox { None, Radiator, Bandpass4, Bandpass6 };

// How many drivers the box holds and how they are wired: --drivers,
// --wiring, --isobaric, --voice-coils, --coil-wiring, as given.
struct ArrangementOptions {
  std::string drivers, wiring, isobaric, voice_coils, coil_wiring;
};

// A design given on the command line: `sealed` with --qtc or --volume, or
// `ported` with nothing, --volume, or --volume and --tuning; `radiator`,
// `bandpass4` and `bandpass6` with their chambers and radiators.
struct DesignOptions {
  DriverOptions driver;
  ArrangementOptions arrangement;
  bool sealed = true;
  std::string qtc, volume, tuning;
  CLI::Option* qtc_option = nullptr;
  CLI::Option* volume_option = nullptr;
  CLI::Option* tuning_option = nullptr;
  ModelBox box = ModelBox::None;
  // A bandpass's rear chamber, its losses and port; how a sixth-order one is tuned.
  std::string rear_volume, rear_tuning, rear_ql, rear_qa, rear_qp, rear_port_diameter, tuned;
  // A 4th-order bandpass from its passband's ripple and gain, without its volumes.
  std::string ripple, gain;
  // The passive radiators, their added mass.
  std::string pr_fs, pr_qms, pr_vas, pr_sd, pr_xmax, pr_count, pr_mass;
};

void addArrangementOptions(CLI::App& command, ArrangementOptions& options);
void addSealedOptions(CLI::App& command, DesignOptions& options);
void addPortedOptions(CLI::App& command, DesignOptions& options);
void addRadiatorOptions(CLI::App& command, DesignOptions& options);
// The radiators' own figures alone, --pr-fs to --pr-count, without their mass.
void addRadiatorFigureOptions(CLI::App& command, DesignOptions& options);
void addBandpassOptions(CLI::App& command, DesignOptions& options, ModelBox box);

// A command that takes a design the way `sealed` and `ported` do, as a word of
// its own after it: `response sealed --fs 30 ...`. The command's own options
// may stand anywhere after its name.
struct DesignChoice {
  DesignOptions sealed;
  DesignOptions ported;
  DesignOptions radiator;
  DesignOptions bandpass4;
  DesignOptions bandpass6;
};

using DesignRun = std::function<int(const DesignOptions&)>;

// The footer of a word's help under `command`: the command's options, which
// may follow the word too, in lines of at most 80 columns.
std::string commandOptionsFooter(const CLI::App& command);

// Adds `sealed` and `ported` under `command`, and with model_boxes `radiator`,
// `bandpass4` and `bandpass6`; the one given runs `body`.
void addDesignWords(CLI::App& command, DesignChoice& choice, Run& run, const DesignRun& body,
                    bool model_boxes = false);

}  // namespace sv::cli
