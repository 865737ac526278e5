#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/output.h"
#include "cli/steps.h"
#include "platform/headless_platform.h"

namespace sv::cli {

// What every command has: the console, a machine that shows nothing (the host's
// files, a screen model to draw on), and how it is to write its result.
// The results of a batch (one command over several driver files), written
// together once every file has run: one table, one JSON array.
struct Batch {
  Format format = Format::Text;
  std::vector<std::pair<std::string, Output>> results;  // the driver file, its result
};

struct Context {
  Console& console;
  HeadlessPlatform& machine;
  std::string program = "sonavent";
  // In a batch: where results go instead of the console, and the file at hand.
  Batch* batch = nullptr;
  std::string file;
};

struct OutputOptions {
  std::string format = "text";
  bool metric = false;
  Format chosen() const;
};

// --format and --metric on a command; --format alone where no figure has a metric form.
void addOutputOptions(CLI::App& command, OutputOptions& options);
void addFormatOption(CLI::App& command, OutputOptions& options);

// A number option read by the command itself, so that a value it cannot take is
// told with the accepted range: the text given, or nothing.
CLI::Option* addNumber(CLI::App& command, const std::string& name, std::string& text,
                       const std::string& help);

// Whether an option was given on the command line.
bool given(const CLI::Option* option);

// Writes the result (in a batch: keeps it) and the reports of failed steps; the exit status.
int finish(Context& context, const std::string& command, const Output& output,
           const OutputOptions& options, const Steps& steps);

// The reports of failed steps alone, for a command that writes its own form; the exit status.
int reportFailures(Context& context, const std::string& command, const Steps& steps);

// The command that runs once the arguments are parsed.
using Run = std::function<int()>;

// Each command file registers its command.
void addSealedCommand(CLI::App& app, Context& context, Run& run);
void addPortedCommand(CLI::App& app, Context& context, Run& run);
void addResponseCommand(CLI::App& app, Context& context, Run& run);
void addPowerCommand(CLI::App& app, Context& context, Run& run);
void addImpedanceCommand(CLI::App& app, Context& context, Run& run);
void addAlignCommand(CLI::App& app, Context& context, Run& run);
void addPlotCommand(CLI::App& app, Context& context, Run& run);
void addParamsCommand(CLI::App& app, Context& context, Run& run);
void addVentCommand(CLI::App& app, Context& context, Run& run);
void addBoxCommand(CLI::App& app, Context& context, Run& run);
void addConvertCommand(CLI::App& app, Context& context, Run& run);
void addCrossoverCommand(CLI::App& app, Context& context, Run& run);
void addCheckCommand(CLI::App& app, Context& context, Run& run);
void addSearchCommand(CLI::App& app, Context& context, Run& run);
void addDriverCommand(CLI::App& app, Context& context, Run& run);
void addDriversCommand(CLI::App& app, Context& context, Run& run);

}  // namespace sv::cli
