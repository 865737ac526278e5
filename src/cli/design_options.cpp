#include "cli/design_options.h"

namespace sv::cli {

void addArrangementOptions(CLI::App& command, ArrangementOptions& options) {
  addNumber(command, "--drivers", options.drivers,
            "identical drivers in the one box (1 to 1024, default 1; an isobaric pair counts 2)");
  command
      .add_option("--wiring", options.wiring,
                  "how the drivers are wired: parallel (the default), series, or SsPp: strings "
                  "of S in series, P strings in parallel (2s2p is 2 || 2)")
      ->type_name("WIRING");
  command
      .add_option("--isobaric", options.isobaric,
                  "the drivers in isobaric pairs, only one cone of each radiating (the air "
                  "between them taken as rigid)")
      ->check(CLI::IsMember({"clamshell", "tunnel"}));
  addNumber(command, "--voice-coils", options.voice_coils,
            "voice coils on each driver (1 or 2); with 2, --re and --le are one coil's");
  command
      .add_option("--coil-wiring", options.coil_wiring,
                  "how the two voice coils of each driver are wired")
      ->check(CLI::IsMember({"series", "parallel"}));
}

void addSealedOptions(CLI::App& command, DesignOptions& options) {
  options.sealed = true;
  addDriverOptions(command, options.driver);
  addArrangementOptions(command, options.arrangement);
  options.qtc_option =
      command.add_option("--qtc", options.qtc, "target Qtc, from Qts + 0.01 to 5.0 (default 0.9)")
          ->expected(0, 1)
          ->type_name("Q");
  options.volume_option =
      command
          .add_option("--volume", options.volume,
                      "the enclosure volume of the resize (0.01 to 1000000 cubic feet, or litres)")
          ->expected(0, 1)
          ->type_name("V");
  options.volume_option->excludes(options.qtc_option);
}

void addPortedOptions(CLI::App& command, DesignOptions& options) {
  options.sealed = false;
  addDriverOptions(command, options.driver);
  addArrangementOptions(command, options.arrangement);
  options.volume_option =
      command
          .add_option("--volume", options.volume,
                      "alone: the optimum design resized (0.001 to 1000000 cubic feet, or litres); "
                      "with --tuning: a box of your own (0.01 to 1000000)")
          ->expected(0, 1)
          ->type_name("V");
  options.tuning_option = command
                              .add_option("--tuning", options.tuning,
                                          "the enclosure tuning of a box of your own (1 to 999 "
                                          "hertz)")
                              ->expected(0, 1)
                              ->type_name("HZ");
  options.tuning_option->needs(options.volume_option);
}

namespace {

CLI::Option* addText(CLI::App& command, const std::string& name, std::string& value,
                     const std::string& help, const std::string& type = "X") {
  return command.add_option(name, value, help)->type_name(type);
}

}  // namespace

void addRadiatorOptions(CLI::App& command, DesignOptions& o) {
  o.sealed = false;
  o.box = ModelBox::Radiator;
  addDriverOptions(command, o.driver);
  addArrangementOptions(command, o.arrangement);
  o.volume_option = addText(command, "--volume", o.volume,
                            "the box volume (0.01 to 1000000 cubic feet, or litres); without it "
                            "the optimum vented box's",
                            "V");
  o.tuning_option = addText(command, "--tuning", o.tuning,
                            "the tuning Fb the radiators' added mass gives (1 to 999 hertz); "
                            "without it and --pr-mass the optimum vented box's",
                            "HZ");
  addRadiatorFigureOptions(command, o);
  addText(command, "--pr-mass", o.pr_mass,
          "the mass added to each radiator (0 to 100000 grams) instead of --tuning", "G")
      ->excludes(o.tuning_option);
}

void addRadiatorFigureOptions(CLI::App& command, DesignOptions& o) {
  addText(command, "--pr-fs", o.pr_fs,
          "each radiator's free-air resonance without added mass (1 to 999 hertz)", "HZ");
  addText(command, "--pr-qms", o.pr_qms,
          "each radiator's Qms without added mass (0.1 to 999, default no loss)", "Q");
  addText(command, "--pr-vas", o.pr_vas,
          "each radiator's Vas (0.001 to 1000000 cubic feet, or litres)", "V");
  addText(command, "--pr-sd", o.pr_sd,
          "each radiator's effective area (1 to 100000 square centimetres)", "CM2");
  addText(command, "--pr-xmax", o.pr_xmax,
          "each radiator's linear excursion, one way, peak (0.01 to 1000 mm)", "MM");
  addText(command, "--pr-count", o.pr_count, "how many radiators (1 to 16, default 1)", "N");
}

void addBandpassOptions(CLI::App& command, DesignOptions& o, ModelBox box) {
  o.sealed = false;
  o.box = box;
  addDriverOptions(command, o.driver);
  addArrangementOptions(command, o.arrangement);
  const bool sixth = box == ModelBox::Bandpass6;
  const char* start = sixth ? "" : "; without the volumes and tuning, from --ripple and --gain";
  o.volume_option = addText(
      command, "--volume", o.volume,
      std::string("the front chamber's volume (0.01 to 1000000 cubic feet, or litres)") + start,
      "V");
  o.tuning_option = addText(command, "--tuning", o.tuning,
                            std::string("the front chamber's tuning with its port (1 to 999 "
                                        "hertz)") +
                                start,
                            "HZ");
  if (!sixth) {
    addText(command, "--ripple", o.ripple,
            "the passband's ripple, 0, 0.35 or 1.25 dB (default 0), for the box found without "
            "the volumes and tuning",
            "DB");
    addText(command, "--gain", o.gain,
            "the passband's level above the driver's reference (-30 to 30 dB, default 0), for "
            "the box found without the volumes and tuning",
            "DB");
  }
  addText(command, "--rear-volume", o.rear_volume,
          std::string("the ") + (sixth ? "vented" : "sealed") +
              " rear chamber's volume (0.01 to 1000000 cubic feet, or litres)",
          "V");
  if (sixth) {
    addText(command, "--rear-tuning", o.rear_tuning,
            "the rear chamber's tuning with its port (1 to 999 hertz)", "HZ");
    command
        .add_option("--tuned", o.tuned,
                    "series (the rear port opens into the front chamber, the default) or "
                    "parallel (both ports open outside and are heard)")
        ->type_name("HOW");
  }
  addText(command, "--rear-ql", o.rear_ql,
          std::string("the rear chamber's leakage Q (0.1 to 1000000, default ") +
              (sixth ? "7)" : "none)"),
          "Q");
  addText(command, "--rear-qa", o.rear_qa,
          "the rear chamber's absorption Q (0.1 to 1000000, default none)", "Q");
  if (sixth) {
    addText(command, "--rear-qp", o.rear_qp,
            "the rear port's loss Q (0.1 to 1000000, default none)", "Q");
    addText(command, "--rear-port-diameter", o.rear_port_diameter,
            "the rear port's inside diameter (0.05 to 999 inches, or cm), for its air speed", "D");
  }
}

}  // namespace sv::cli

namespace sv::cli {

// The help of a design word names the options of its command, which may follow
// it too (power sealed --power 25): lines of at most 80 columns.
std::string commandOptionsFooter(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) {
      if (name != "help") names.push_back("--" + name);
    }
  }
  std::string text;
  std::string line = "The options of " + command.get_name() + " may be given here too:";
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string word = names[i] + (i + 1 < names.size() ? "," : ".");
    if (line.size() + 1 + word.size() > 80) {
      text += line + "\n";
      line = word;
    } else {
      line += " " + word;
    }
  }
  text += line + "\nsonavent " + command.get_name() + " --help says what they do.";
  return text;
}

void addDesignWords(CLI::App& command, DesignChoice& choice, Run& run, const DesignRun& body,
                    bool model_boxes) {
  command.require_subcommand(1);
  CLI::App* sealed = command.add_subcommand("sealed", "of a sealed design (--qtc or --volume)");
  sealed->fallthrough();
  addSealedOptions(*sealed, choice.sealed);
  sealed->callback(
      [&run, &choice, body] { run = [&choice, body] { return body(choice.sealed); }; });
  CLI::App* ported = command.add_subcommand(
      "ported", "of a ported design (the optimum, --volume, or --volume and --tuning)");
  ported->fallthrough();
  addPortedOptions(*ported, choice.ported);
  ported->callback(
      [&run, &choice, body] { run = [&choice, body] { return body(choice.ported); }; });
  const std::string footer = commandOptionsFooter(command);
  sealed->footer(footer);
  ported->footer(footer);
  if (!model_boxes) return;
  auto word = [&](const char* name, const char* help, DesignOptions& options) {
    CLI::App* w = command.add_subcommand(name, help);
    w->fallthrough();
    w->callback([&run, &options, body] { run = [&options, body] { return body(options); }; });
    w->footer(footer);
    return w;
  };
  addRadiatorOptions(*word("radiator", "of a box with passive radiators (the model's; needs --re)",
                           choice.radiator),
                     choice.radiator);
  addBandpassOptions(*word("bandpass4",
                           "of a 4th-order bandpass box: sealed rear, vented front chamber "
                           "(the model's; needs --re)",
                           choice.bandpass4),
                     choice.bandpass4, ModelBox::Bandpass4);
  addBandpassOptions(*word("bandpass6",
                           "of a 6th-order bandpass box, series or parallel tuned (the "
                           "model's; needs --re)",
                           choice.bandpass6),
                     choice.bandpass6, ModelBox::Bandpass6);
}

}  // namespace sv::cli
