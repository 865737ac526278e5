#include "cli/design_commands.h"
#include "cli/values.h"

// response: the table that the graph plots.

namespace sv::cli {

namespace {

struct ResponseOptions {
  DesignChoice design;
  std::string resolution;
  OutputOptions output;
};

int runResponse(Context& context, const ResponseOptions& o, const DesignOptions& given) {
  const int resolution =
      o.resolution.empty() ? 2 : readInteger("--resolution", o.resolution, 1, 20);
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  Output out;
  describeDesign(design, o.output.metric, out);
  out.add("resolution_hz", static_cast<double>(resolution));
  Table table{"response", {"hz", "db"}, {}};
  out.text.emplace_back();
  out.text.push_back("    FREQ                RESPONSE (dB)");
  // A design with figures left uncomputed has no curve of its own, as on the screen.
  if (design.complete()) {
    for (const ResponsePoint& p : designResponse(design, resolution, steps)) {
      table.rows.push_back({static_cast<double>(p.frequency_hz), p.level_db});
      out.text.push_back(masked(
          masked("    ###", static_cast<double>(p.frequency_hz)) + "                    ###.##",
          p.level_db));
    }
  }
  out.table = table;
  return finish(context, "response", out, o.output, steps);
}

}  // namespace

void addResponseCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<ResponseOptions>();
  CLI::App* c = app.add_subcommand(
      "response", "the response table of a design (sealed or ported and its options)");
  addNumber(*c, "--resolution", o->resolution, "the plot resolution (1 to 20 hertz, default 2)");
  addOutputOptions(*c, o->output);
  addDesignWords(*c, o->design, run, [&context, o](const DesignOptions& given) {
    return runResponse(context, *o, given);
  });
}

}  // namespace sv::cli
