#include "cli/context.h"

// The commands, until the computations they call are plain functions.

namespace sv::cli {

namespace {

void pending(CLI::App& app, const char* name, const char* help) {
  app.add_subcommand(name, help);
}

}  // namespace

void addSealedCommand(CLI::App& app, Context&, Run&) {
  pending(app, "sealed", "the sealed design from a Qtc or a volume");
}
void addPortedCommand(CLI::App& app, Context&, Run&) {
  pending(app, "ported", "the optimum ported design, resized, or a box of your own");
}
void addResponseCommand(CLI::App& app, Context&, Run&) {
  pending(app, "response", "the response table of a design");
}
void addPowerCommand(CLI::App& app, Context&, Run&) {
  pending(app, "power", "the maximum power and SPL table of a design");
}
void addPlotCommand(CLI::App& app, Context&, Run&) {
  pending(app, "plot", "the response graph of a design");
}

}  // namespace sv::cli
