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

}  // namespace sv::cli

namespace sv::cli {

namespace {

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

}  // namespace

void addDesignWords(CLI::App& command, DesignChoice& choice, Run& run, const DesignRun& body) {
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
}

}  // namespace sv::cli
