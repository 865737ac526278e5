#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <optional>

#include "build_version.h"
#include "cli/context.h"
#include "cli/driver_input.h"
#include "cli/help_text.h"
#include "cli/parse_messages.h"
#include "cli/shown_text.h"
#include "cli/values.h"
#include "platform/headless_platform.h"

namespace sv {

namespace {

// A message that ends the command, one line however the arguments it echoes look.
void report(Console& console, const std::string& message) {
  console.err << "sonavent: " << cli::shownMessage(message) << "\n";
}

std::string versionText() {
  return std::string("sonavent 3.00\nbuild ") + kBuildVersion;
}

using AddCommand = void (*)(CLI::App&, cli::Context&, cli::Run&);
struct CommandEntry {
  const char* name;
  AddCommand add;
};
// In the order --help lists them.
constexpr CommandEntry kCommands[] = {
    {"sealed", cli::addSealedCommand},       {"ported", cli::addPortedCommand},
    {"response", cli::addResponseCommand},   {"power", cli::addPowerCommand},
    {"impedance", cli::addImpedanceCommand}, {"align", cli::addAlignCommand},
    {"plot", cli::addPlotCommand},           {"params", cli::addParamsCommand},
    {"vent", cli::addVentCommand},           {"box", cli::addBoxCommand},
    {"convert", cli::addConvertCommand},     {"crossover", cli::addCrossoverCommand},
    {"check", cli::addCheckCommand},         {"search", cli::addSearchCommand},
    {"driver", cli::addDriverCommand},       {"drivers", cli::addDriversCommand},
};

// What a run tells the batch it is one of: a misuse of the command line
// itself, the same for every file, or a misuse that may be (a range that
// follows from the file's Qts) or not (an option missing), told by the batch.
struct RunNote {
  bool whole_line = false;
  std::optional<std::string> misuse;
};

// One command over one set of arguments; in a batch its result is kept there.
int runOne(const std::vector<std::string>& args, Console& console, cli::Batch* batch,
           const std::string& file, RunNote& note) {
  HeadlessPlatform machine;
  cli::Context context{console, machine, "sonavent", batch, file};
  cli::useStandardInput(console.in);
  cli::useWarnings(&console.err);
  // In a batch a message names the file it is about, unless it does already.
  auto tell = [&](const std::string& message) {
    report(console,
           batch == nullptr || message.starts_with(file + ": ") ? message : file + ": " + message);
  };
  CLI::App app(
      "SONAVENT 3.00: loudspeaker enclosure design. Without arguments the interactive "
      "program starts; with a command it computes and writes the result.",
      "sonavent");
  app.formatter(cli::helpFormatter());
  app.set_version_flag("--version", versionText(), "the program's version and the build's");
  app.require_subcommand(1);
  cli::Run run;
  // The command named is the only one registered: the others' options cost
  // time on every call. Anything else (help, a mistyped name) gets them all.
  const CommandEntry* named = nullptr;
  if (!args.empty()) {
    for (const CommandEntry& entry : kCommands) {
      if (args[0] == entry.name) named = &entry;
    }
  }
  if (named != nullptr) {
    named->add(app, context, run);
  } else {
    for (const CommandEntry& entry : kCommands) entry.add(app, context, run);
  }

  // A first word that is no command would only be told as a missing one.
  if (!args.empty() && args[0] != "--help" && args[0] != "-h" && args[0] != "--version") {
    bool known = false;
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
      known |= command->check_name(args[0]);
      names.push_back(command->get_name());
    }
    if (!known) {
      const bool option = args[0].starts_with("-");
      const std::string near = option ? std::string() : cli::nearest(args[0], names);
      note.whole_line = true;
      report(console, (option ? "unknown option " : "unknown command ") + args[0] +
                          (near.empty() ? "" : " (did you mean " + near + "?)") +
                          "; sonavent --help lists the commands");
      return 2;
    }
  }
  // CLI11 takes a vector of arguments last first: it pops them off the back.
  const std::vector<std::string> meant = cli::meantArguments(args);
  std::vector<std::string> reversed(meant.rbegin(), meant.rend());
  try {
    app.parse(reversed);
    return run ? run() : 0;
  } catch (const CLI::CallForHelp&) {
    console.out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    console.out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    console.out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    note.whole_line = true;
    report(console, cli::parseMessage(e, app));
    return 2;
  } catch (const cli::UsageError& e) {
    if (batch != nullptr) {
      note.misuse = e.what();
    } else {
      tell(e.what());
    }
    return 2;
  } catch (const cli::FileFailure& f) {
    for (const std::string& line : cli::failureLines(f)) tell(line);
    return 1;
  } catch (const ProgramError& e) {
    // A step that a command ran outside its runner: told as the runner tells one.
    tell(cli::errorReport(e.code));
    return 1;
  } catch (const std::bad_alloc&) {
    tell(cli::errorReport(err::kOutOfMemory));
    return 1;
  } catch (const std::exception& failure) {
    tell(failure.what());
    return 1;
  }
}

// A batch: the command's arguments with every driver file taken out of them,
// and where one `--driver FILE` goes back in for each run.
struct BatchLine {
  std::vector<std::string> files;
  std::vector<std::string> rest;
  size_t at = 0;
};

// The driver files of the arguments: each word after --driver up to the next
// option (a shell's glob expands to several), and each repeated --driver.
// Nothing when there are fewer than two, or when the command writes a form of
// its own (plot's pictures, a measurement file) or only help.
std::optional<BatchLine> batchLine(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "plot") return std::nullopt;
  BatchLine line;
  bool measurement = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") return std::nullopt;
    if (arg == "--format" && i + 1 < args.size()) {
      measurement |= args[i + 1] == "frd" || args[i + 1] == "zma";
    }
    measurement |= arg == "--format=frd" || arg == "--format=zma";
    if (arg == "--driver") {
      if (line.files.empty()) line.at = line.rest.size();
      // "-" is standard input, a file name; any other word with a dash is an option.
      while (i + 1 < args.size() && (args[i + 1] == "-" || !args[i + 1].starts_with("-"))) {
        line.files.push_back(args[++i]);
      }
      continue;
    }
    if (arg.starts_with("--driver=")) {
      if (line.files.empty()) line.at = line.rest.size();
      line.files.push_back(arg.substr(9));
      continue;
    }
    line.rest.push_back(arg);
  }
  if (std::count(line.files.begin(), line.files.end(), "-") > 1) {
    throw cli::UsageError("--driver: - (standard input) given more than once: it is read once");
  }
  if (line.files.size() < 2) return std::nullopt;
  if (measurement) throw cli::UsageError("--driver: one driver file with --format frd or zma");
  return line;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, Console& console) {
  std::optional<BatchLine> line;
  try {
    line = batchLine(args);
  } catch (const cli::UsageError& e) {
    report(console, e.what());
    return 2;
  }
  RunNote note;
  if (!line) return runOne(args, console, nullptr, "", note);
  // Each file runs as if it were the only one; a file that fails is told and
  // the others go on. The status is the worst of theirs.
  cli::Batch batch;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> misuses;  // the file, the message
  for (const std::string& file : line->files) {
    std::vector<std::string> one = line->rest;
    const auto at = one.begin() + static_cast<std::ptrdiff_t>(line->at);
    one.insert(one.insert(at, "--driver") + 1, file);
    note.misuse.reset();
    status = std::max(status, runOne(one, console, &batch, file, note));
    if (note.whole_line) return status;
    if (note.misuse) misuses.emplace_back(file, *note.misuse);
  }
  // A misuse that every file meets alike is the command line's own: told once.
  const bool common = misuses.size() == line->files.size() &&
                      std::all_of(misuses.begin(), misuses.end(), [&](const auto& m) {
                        return m.second == misuses.front().second;
                      });
  if (common) {
    report(console, misuses.front().second);
    return status;
  }
  for (const auto& [file, message] : misuses) {
    const std::string named = file + ": ";
    report(console, message.starts_with(named) ? message : named + message);
  }
  cli::writeBatch(batch.results, batch.format, console.out);
  return status;
}

}  // namespace sv
