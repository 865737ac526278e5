#include <memory>

#include "cli/design_commands.h"
#include "cli/values.h"
#include "core/program.h"
#include "core/settings.h"
#include "platform/png_encode.h"
#include "platform/svg_picture.h"
#include "response/screens.h"

// plot: the response graph as the graphics screen draws it, in a PNG of its
// pixels, in an SVG of the same drawing, or in the terminal.

namespace sv::cli {

namespace {

struct PlotOptions {
  DesignChoice design;
  std::string file, display = "VGA", resolution;
  OutputOptions output;
};

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
        suffix[i]) {
      return false;
    }
  }
  return true;
}

// The pixels of the shown page in the colours the screen shows them.
std::string pngOf(const ScreenModel& screen) {
  std::vector<std::uint32_t> palette(screen.info().sixteen_colours ? 16 : 2);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = screen.colourRgb(static_cast<int>(i));
  return encodeIndexedPng(screen.pagePixels(screen.shownPage()), screen.widthPx(),
                          screen.heightPx(), palette);
}

// Through a temporary name and a rename, as the program's saves: a failed write
// leaves no part of a file.
void writeAtomically(Files& files, const std::string& path, const std::string& bytes) {
  std::unique_ptr<FileWriter> file = files.replaceFile(path);
  file->write(bytes);
  file->commit();
}

int runPlot(Context& context, const PlotOptions& o, const DesignOptions& given) {
  const bool png = endsWithNoCase(o.file, ".png");
  const bool svg = endsWithNoCase(o.file, ".svg");
  if (!o.file.empty() && !png && !svg) {
    throw UsageError("-o: \"" + o.file + "\" is neither a .png nor a .svg file");
  }
  if (o.file.empty() && !context.console.out_is_terminal) {
    throw UsageError("plot: no -o FILE.png or FILE.svg, and standard output is not a terminal");
  }
  const std::int16_t resolution =
      o.resolution.empty() ? std::int16_t{2} : readInteger("--resolution", o.resolution, 1, 20);
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  if (!design.complete()) {
    // No curve of its own to show, as on the screen.
    Output none;
    return finish(context, "plot", none, o.output, steps);
  }

  Program program(context.machine.platform());
  applyStartUpValues(program);
  // The colours of the settings file, or the defaults when it has none to use.
  loadSettings(program);
  Settings& s = program.settings;
  if (s.backgroundColor == s.textColor || s.graphBackground == s.graphColor) {
    applyDefaultSettings(s);
  }
  s.displayType = o.display;
  s.plotResolution = resolution;
  program.driver = design.driver;
  program.design = design.record();
  // A point whose step failed keeps the 0 the table starts with.
  for (const ResponsePoint& p : designResponse(design, resolution, steps)) {
    if (p.level_db) program.responseDb[static_cast<size_t>(p.frequency_hz)] = *p.level_db;
  }

  SvgRecorder recorder(program.screen());
  drawResponseGraph(program);
  const ScreenModel& screen = program.screen();
  if (o.file.empty()) {
    std::string error;
    if (!context.console.show_inline || !context.console.show_inline(screen, error)) {
      context.console.err << "sonavent plot: " << error << "\n";
      return 1;
    }
  } else {
    const std::string bytes = png ? pngOf(screen) : recorder.document(screen.shownPage());
    try {
      writeAtomically(context.machine.platform().files, o.file, bytes);
    } catch (const ProgramError& e) {
      throw FileFailure{o.file, e.code};
    }
  }
  return steps.failed() ? 1 : 0;
}

}  // namespace

void addPlotCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<PlotOptions>();
  CLI::App* c = app.add_subcommand(
      "plot",
      "the response graph of a design (sealed or ported and its options): a PNG or an SVG, or "
      "in the terminal");
  c->add_option("-o,--output", o->file,
                "FILE.png: the graph as the graphics screen draws it; FILE.svg: the same as a "
                "vector drawing; none: in the terminal")
      ->type_name("FILE");
  c->add_option("--display", o->display, "the graphics screen: VGA (default), EGA, CGA or HERC")
      ->check(CLI::IsMember({"VGA", "EGA", "CGA", "HERC"}));
  addNumber(*c, "--resolution", o->resolution, "the plot resolution (1 to 20 hertz, default 2)");
  addDesignWords(*c, o->design, run,
                 [&context, o](const DesignOptions& given) { return runPlot(context, *o, given); });
}

}  // namespace sv::cli
