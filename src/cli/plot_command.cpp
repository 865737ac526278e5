#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "cli/analysis.h"
#include "cli/design_input.h"
#include "cli/design_output.h"
#include "cli/filter_input.h"
#include "cli/measurement_input.h"
#include "cli/model_input.h"
#include "cli/parse_messages.h"
#include "cli/picture_file.h"
#include "cli/time_response.h"
#include "cli/values.h"
#include "core/program.h"
#include "core/settings.h"
#include "model/air.h"
#include "model/driver_arrangement.h"
#include "platform/file_names.h"
#include "platform/png_encode.h"
#include "platform/svg_picture.h"
#include "power/power_table.h"
#include "response/comparison_graph.h"
#include "response/screens.h"

// plot: the response graph as the graphics screen draws it, or several designs
// compared on one graph over any range; in a PNG of the pixels, in an SVG of
// the same drawing, or in the terminal.

namespace sv::cli {

namespace {

// A design and the power entries that go with it.
struct PlotDesign {
  DesignOptions design;
  PowerEntryOptions entries;
  std::vector<std::string> filters;  // its own chain, or the one given to plot
};

// A design given as a word of plot's own (plot sealed ...) or as --design TEXT.
struct DesignWords {
  CLI::App* sealed = nullptr;
  CLI::App* ported = nullptr;
  PlotDesign sealedDesign, portedDesign;
  // The boxes only the model designs.
  CLI::App* radiator = nullptr;
  CLI::App* bandpass4 = nullptr;
  CLI::App* bandpass6 = nullptr;
  PlotDesign radiatorDesign, bandpass4Design, bandpass6Design;
};

struct PlotOptions {
  DesignWords word;
  std::vector<std::string> designs;  // the texts of --design
  std::vector<std::string> filters;  // the chain of designs without one of their own
  DriverOptions driver;              // shared by the designs
  ArrangementOptions arrangement;    // shared by the designs
  PowerEntryOptions entries;         // shared by the designs
  std::string file, display = "VGA", resolution, show = "level", power, duration;
  CLI::Option* duration_option = nullptr;
  std::string picture;  // --format: the picture's format on standard output (-o -)
  CLI::Option* picture_option = nullptr;
  CLI::Option* resolution_option = nullptr;
  CLI::Option* power_option = nullptr;
  RangeOptions range;
  ModelOptions model;  // the box's losses and port, the drive: shared by the designs
  bool metric = false;
  OutputOptions output;
  // The picture: the screen's, or the print style's of any size.
  std::string style = "screen", colours = "default", size, dpi, line_width, title;
  CLI::Option* size_option = nullptr;
  CLI::Option* dpi_option = nullptr;
  CLI::Option* line_width_option = nullptr;
  CLI::Option* title_option = nullptr;
  // A measured impedance curve shown with the designs' (or alone with its fit).
  std::string measured, coil = "plain";
  CLI::Option* measured_option = nullptr;
  CLI::Option* coil_option = nullptr;
  bool print() const { return style == "print"; }
};

bool inTime(const std::string& show) {
  return show == "step" || show == "impulse";
}

// The samples of a response in time that a curve draws: every k-th of those
// the response command gives, no more than a point to a pixel column, the
// first and the sample period's multiples kept exact.
size_t timeStride(size_t samples) {
  return std::max<size_t>(1, (samples - 1 + kComparisonPoints - 2) / (kComparisonPoints - 1));
}

// The step or impulse response of one design through its chain, at the
// graph's times; nothing when the design has no curve. An impulse whose
// system passes everything far above holds a Dirac share in its first
// sample: it is left out of the curve and named in the legend.
std::vector<Figure> timeCurve(const Design& design, const PlotDesign& given, const PlotOptions& o,
                              double duration_ms, TimeShape shape, size_t count, Steps& steps,
                              std::string& note) {
  std::vector<Figure> values;
  if (!design.complete()) return values;
  const model::ChainResponse filters(readFilters(given.filters));
  std::function<std::complex<double>(double)> response;
  std::optional<ModelDesign> m;
  std::optional<ResponseModel> model;
  if (design.box != ModelBox::None) {
    // A box only the model has, its driver's circuit from the power entries.
    const PowerEntryOptions& e = given.entries;
    PowerEntriesForModel entries;
    if (!e.re.empty()) entries.re = readNumber("--re", e.re, {0.01f, 999.0f, Unit::Ohms});
    if (!e.qes.empty()) entries.qes = readNumber("--qes", e.qes, {0.01f, 999.0f, Unit::None});
    m = modelDesign(design, o.model, entries, std::nullopt);
    if (!m->speaker) return values;
    response = [&](double f) { return relativeResponse(*m->speaker, filters, f); };
  } else {
    model = responseModel(design, steps);
    if (!model) return values;
    response = [&](double f) { return relativeResponse(*model, filters, f); };
  }
  const TimeResponse r = timeResponse(response, duration_ms / 1000, shape);
  const size_t stride = timeStride(r.values.size());
  for (size_t i = 0; i < count && i * stride < r.values.size(); ++i) {
    values.push_back(r.values[i * stride]);
  }
  const double dirac = response(r.sampleRate / 2).real();
  if (shape == TimeShape::Impulse && std::abs(dirac) > 1e-3 && !values.empty()) {
    values.front().reset();
    char text[64];
    std::snprintf(text, sizeof text, "  + IMPULSE %.3g AT 0", dirac);
    note = text;
  }
  return values;
}

bool fromModel(const std::string& show) {
  return show == "spl" || show == "impedance" || show == "port-velocity";
}

void addWords(CLI::App& command, DesignWords& words) {
  words.sealed = command.add_subcommand("sealed", "a sealed design (--qtc or --volume)");
  addSealedOptions(*words.sealed, words.sealedDesign.design);
  addPowerEntryOptions(*words.sealed, words.sealedDesign.entries);
  addFilterOption(*words.sealed, words.sealedDesign.filters);
  words.ported = command.add_subcommand(
      "ported", "a ported design (the optimum, --volume, or --volume and --tuning)");
  addPortedOptions(*words.ported, words.portedDesign.design);
  addPowerEntryOptions(*words.ported, words.portedDesign.entries);
  addFilterOption(*words.ported, words.portedDesign.filters);
  words.radiator = command.add_subcommand(
      "radiator", "a box with passive radiators (the model's; needs --re and --qes)");
  addRadiatorOptions(*words.radiator, words.radiatorDesign.design);
  words.bandpass4 = command.add_subcommand(
      "bandpass4", "a 4th-order bandpass box (the model's; needs --re and --qes)");
  addBandpassOptions(*words.bandpass4, words.bandpass4Design.design, ModelBox::Bandpass4);
  words.bandpass6 = command.add_subcommand(
      "bandpass6", "a 6th-order bandpass box (the model's; needs --re and --qes)");
  addBandpassOptions(*words.bandpass6, words.bandpass6Design.design, ModelBox::Bandpass6);
  for (const auto& [word, design] : {std::pair{words.radiator, &words.radiatorDesign},
                                     std::pair{words.bandpass4, &words.bandpass4Design},
                                     std::pair{words.bandpass6, &words.bandpass6Design}}) {
    addPowerEntryOptions(*word, design->entries);
    addFilterOption(*word, design->filters);
  }
}

// The words' designs that were given, in the words' order.
void parsedDesigns(const DesignWords& words, std::vector<const PlotDesign*>& designs) {
  for (const auto& [word, design] :
       {std::pair{words.sealed, &words.sealedDesign}, std::pair{words.ported, &words.portedDesign},
        std::pair{words.radiator, &words.radiatorDesign},
        std::pair{words.bandpass4, &words.bandpass4Design},
        std::pair{words.bandpass6, &words.bandpass6Design}}) {
    if (word->parsed()) designs.push_back(design);
  }
}

// The driver of a design: its own options where it gives them, the shared ones
// where it does not; a driver file of its own is a driver of its own.
DriverOptions mergedDriver(const DriverOptions& own, const DriverOptions& shared) {
  if (!own.file.empty()) return own;
  DriverOptions m = shared;
  auto take = [](CLI::Option* own_option, const std::string& own_text, CLI::Option*& option,
                 std::string& text) {
    if (!given(own_option)) return;
    option = own_option;
    text = own_text;
  };
  take(own.fs_option, own.fs, m.fs_option, m.fs);
  take(own.qts_option, own.qts, m.qts_option, m.qts);
  take(own.vas_option, own.vas, m.vas_option, m.vas);
  take(own.name_option, own.name, m.name_option, m.name);
  return m;
}

PlotDesign merged(const PlotDesign& own, const PlotOptions& o) {
  PlotDesign d = own;
  d.design.driver = mergedDriver(own.design.driver, o.driver);
  // The drivers' count and wiring go together: a design that says any of them says all.
  const ArrangementOptions& a = own.design.arrangement;
  if (a.drivers.empty() && a.wiring.empty() && a.isobaric.empty() && a.voice_coils.empty() &&
      a.coil_wiring.empty()) {
    d.design.arrangement = o.arrangement;
  }
  d.entries = mergedEntries(own.entries, o.entries);
  if (d.filters.empty()) d.filters = o.filters;
  return d;
}

// The words of a --design text as a shell splits them: blanks between words,
// '...' as it stands, "..." with \" and \\, a backslash before any other
// character outside quotes. A quote left open is a misuse, not a word running on.
std::vector<std::string> designWords(const std::string& text, const std::string& what) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\'' || c == '"') {
      const size_t open = i;
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (c == '"' && text[i] == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '"' || text[i + 1] == '\\')) {
          ++i;
        }
        word += text[i];
      }
      if (i == text.size()) {
        throw UsageError(what + "the quote (" + std::string(1, c) + ") at character " +
                         std::to_string(open + 1) + " is not closed");
      }
    } else if (c == '\\' && i + 1 < text.size()) {
      word += text[++i];
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// The designs in the order given: the word first, then each --design. The
// parsers of --design hold the options the designs point to, so they live as
// long as the designs.
std::vector<PlotDesign> plotDesigns(const PlotOptions& o,
                                    std::vector<std::unique_ptr<DesignWords>>& parsers,
                                    std::vector<std::unique_ptr<CLI::App>>& apps) {
  std::vector<PlotDesign> designs;
  designs.reserve(kMaxComparedDesigns + 1);
  std::vector<const PlotDesign*> given;
  parsedDesigns(o.word, given);
  for (const PlotDesign* d : given) designs.push_back(merged(*d, o));
  for (const std::string& text : o.designs) {
    auto app = std::make_unique<CLI::App>("a design", "--design");
    app->set_help_flag();
    auto words = std::make_unique<DesignWords>();
    addWords(*app, *words);
    const std::string what = "--design \"" + text + "\": ";
    std::vector<std::string> args = designWords(text, what);
    std::reverse(args.begin(), args.end());
    try {
      app->parse(args);
    } catch (const CLI::ParseError& e) {
      throw UsageError(what + parseMessage(e, *app));
    }
    std::vector<const PlotDesign*> parsed;
    parsedDesigns(*words, parsed);
    if (parsed.empty()) {
      throw UsageError(what +
                       "not a design (sealed, ported, radiator, bandpass4 or bandpass6, and its "
                       "options)");
    }
    designs.push_back(merged(*parsed.front(), o));
    parsers.push_back(std::move(words));
    apps.push_back(std::move(app));
  }
  return designs;
}

// A colour pair of the settings file that would hide the curve or the graph.
struct HiddenColours {
  std::string message;
};

// A program to draw on, in the default colours, or with --colours settings
// in those of the settings file (a pair that hides the curve is refused).
std::unique_ptr<Program> drawingProgram(Context& context, const PlotOptions& o) {
  auto program = std::make_unique<Program>(context.machine.platform());
  applyStartUpValues(*program);
  Settings& s = program->settings;
  if (o.colours == "settings") {
    loadSettings(*program);
    const std::uint32_t background = egaPaletteRgb(s.graphBackground & 63);
    auto pair = [&](const char* what, int colour) {
      return std::string(what) + " " + std::to_string(colour) + " on graph background " +
             std::to_string(s.graphBackground);
    };
    // Colour 0 is the background's own.
    if (s.plotColor == 0 || contrastRatio(dosColourRgb(s.plotColor), background) < kCurveContrast) {
      throw HiddenColours{pair("plot colour", s.plotColor) +
                          ": the curve would hardly show (contrast under 3:1)"};
    }
    if (s.graphColor == 0 || dosColourRgb(s.graphColor) == background) {
      throw HiddenColours{pair("graph colour", s.graphColor) + ": the graph would not show"};
    }
  } else {
    applyDefaultSettings(s);
  }
  s.displayType = o.display;
  return program;
}

// "-o -" is standard output.
bool toStandardOutput(const PlotOptions& o) {
  return o.file == "-";
}

// The picture's format: --format's on standard output, else the file name's
// ending; empty when neither names one.
std::string pictureFormat(const PlotOptions& o) {
  if (toStandardOutput(o)) return o.picture;
  for (const char* format : {"png", "svg", "pdf"}) {
    if (endsWithNoCase(o.file, std::string(".") + format)) return format;
  }
  return "";
}

PictureFormat formatOf(const PlotOptions& o) {
  const std::string format = pictureFormat(o);
  if (format == "png") return PictureFormat::Png;
  if (format == "pdf") return PictureFormat::Pdf;
  return PictureFormat::Svg;
}

// The picture's bytes in the file, or on standard output.
void writePicture(Context& context, const PlotOptions& o, const std::string& bytes) {
  if (toStandardOutput(o)) {
    context.console.out << bytes;
    return;
  }
  writeWholeFile(context.machine.platform().files, o.file, bytes);
}

// The drawing where it was asked for: the terminal, or the file.
int deliver(Context& context, const PlotOptions& o, const ScreenModel& screen,
            const SvgRecorder& recorder, const Steps& steps) {
  if (o.file.empty()) {
    std::string error;
    if (!context.console.show_inline || !context.console.show_inline(screen, error)) {
      context.console.err << "sonavent: " << error << "\n";
      return 1;
    }
  } else {
    const bool png = pictureFormat(o) == "png";
    writePicture(context, o, png ? pngOf(screen) : recorder.document(screen.shownPage()));
  }
  return finish(context, "plot", Output{}, o.output, steps);
}

// The print style's picture, in the file (PNG, SVG or PDF); in the terminal
// the screen style shows it.
int deliverPrint(Context& context, const PlotOptions& o, const ComparisonGraph& graph,
                 const Steps& steps) {
  PrintStyle style;
  if (!o.size.empty()) {
    const size_t x = o.size.find_first_of("xX");
    auto dimension = [&](const std::string& text) {
      return readInteger("--size", text, 100, 10000);
    };
    if (x == std::string::npos) throw UsageError("--size: WIDTHxHEIGHT in pixels, as 1600x1000");
    style.width_px = dimension(o.size.substr(0, x));
    style.height_px = dimension(o.size.substr(x + 1));
  }
  if (!o.dpi.empty()) style.dpi = readNumber("--dpi", o.dpi, {36, 1200, Unit::None, false});
  if (!o.line_width.empty()) {
    style.line_width_pt = readNumber("--line-width", o.line_width, {0.1f, 10, Unit::None, false});
  }
  style.format = formatOf(o);
  writePicture(context, o, printComparisonGraph(graph, style));
  return finish(context, "plot", Output{}, o.output, steps);
}

// One design on the graphics screen's graph, as the design screens show it.
int plotScreen(Context& context, const PlotOptions& o, const DesignOptions& given,
               const model::FilterChain& chain) {
  const std::int16_t resolution =
      o.resolution.empty() ? std::int16_t{2} : readInteger("--resolution", o.resolution, 1, 20);
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  if (!design.complete()) {
    // No curve of its own to show, as on the screen.
    return finish(context, "plot", Output{}, o.output, steps);
  }
  std::unique_ptr<Program> program = drawingProgram(context, o);
  program->settings.plotResolution = resolution;
  program->driver = design.driver;
  program->design = design.record();
  // A point whose step failed keeps the 0 the table starts with.
  const model::ChainResponse filters(chain);
  for (const ResponsePoint& p : designResponse(design, resolution, steps)) {
    if (!p.level_db) continue;
    const double filter =
        filters.empty() ? 0 : 20 * std::log10(std::abs(filters.at(p.frequency_hz).gain));
    program->responseDb[static_cast<size_t>(p.frequency_hz)] = *p.level_db + filter;
  }
  SvgRecorder recorder(program->screen());
  drawResponseGraph(*program);
  return deliver(context, o, program->screen(), recorder, steps);
}

// The drivers a design holds, where it holds more than one plain driver:
// "  4 drivers 2s2p", "  2 drivers parallel isobaric", "  dual coil series".
std::string arrangementLabel(const model::DriverArrangement& a) {
  if (model::single(a)) return "";
  std::string label;
  const int n = model::driverCount(a);
  if (n > 1) label += "  " + std::to_string(n) + " drivers " + model::wiringName(a);
  if (a.isobaric != model::Isobaric::None) label += " isobaric";
  if (a.voiceCoils == 2) label += std::string("  dual coil ") + model::coilWiringName(a.coilWiring);
  return label;
}

// The legend's text: the driver, the design's type and its main figures. The
// screen draws the name in its code page, the print style in UTF-8.
std::string designLabel(const Design& d, bool metric, bool print) {
  const std::string name = print ? hostName(d.driver.name) : d.driver.name;
  std::string label = name.empty() ? "" : name + ": ";
  label += d.designType + (metric ? masked("  VB=###.# l", inLitres(d.boxVolume))
                                  : masked("  VB=##.## ft^3", d.boxVolume));
  if (d.designType == kSealed) {
    label += masked("  QTC=#.###", d.qtc) + masked("  F3=###.# Hz", d.sealedF3);
  } else if (d.designType == kOptimalPorted) {
    label += masked("  FB=###.# Hz", d.tuningFrequency) + masked("  F3=###.# Hz", d.ventedF3);
  } else {
    label += masked("  FB=###.# Hz", d.tuningFrequency);
  }
  return label + arrangementLabel(d.arrangement);
}

// The quantity shown of a box only the model designs: its relative level,
// phase and group delay, its excursion at --power and its maximum SPL, with
// the power screen's entries for its driver.
std::vector<Figure> modelBoxCurve(const Design& design, const PlotDesign& given,
                                  const PlotOptions& o, const std::vector<double>& frequencies,
                                  std::vector<bool>& marked, Figure& limit) {
  const bool excursion = o.show == "excursion";
  const bool maxSpl = o.show == "max-spl";
  PowerEntriesForModel entries;
  const PowerEntryOptions& e = given.entries;
  if (excursion || maxSpl) {
    const PowerInputs in =
        readPowerEntries(e, excursion ? EntriesNeeded::ForExcursion : EntriesNeeded::All);
    entries = {in.re, in.qes, in.diameter, in.excursion, in.max_power};
    if (excursion) limit = o.metric ? inMillimetres(in.excursion) : in.excursion;
  } else {
    if (!e.re.empty()) entries.re = readNumber("--re", e.re, {0.01f, 999.0f, Unit::Ohms});
    if (!e.qes.empty()) entries.qes = readNumber("--qes", e.qes, {0.01f, 999.0f, Unit::None});
  }
  std::optional<double> power;
  if (excursion) power = readNumber("--power", o.power, {0.01f, 999.0f, Unit::Watts});
  const ModelDesign m = modelDesign(design, o.model, entries, power);
  std::vector<Figure> values;
  if (!m.speaker) return values;
  const model::FilterChain chain = readFilters(given.filters);
  const std::vector<model::SystemPoint> points = o.show == "phase"
                                                     ? m.speaker->sweep(frequencies, chain)
                                                     : m.speaker->solve(frequencies, chain);
  for (const model::SystemPoint& p : points) {
    if (o.show == "phase") {
      values.push_back(p.phaseDeg);
    } else if (o.show == "group-delay") {
      values.push_back(p.groupDelay * 1000);
    } else if (excursion) {
      const double pp = model::excursionPeakToPeak(p);
      values.push_back(o.metric ? pp * 1000 : pp / model::kMetresPerInch);
    } else if (maxSpl) {
      const model::MaxOutput max = model::maxOutput(*m.speaker, chain, p, m.portSpeedLimit);
      values.push_back(max.splDb);
      marked.push_back(max.limit == model::Limit::Excursion ||
                       max.limit == model::Limit::RadiatorExcursion);
    } else {
      values.push_back(model::relativeLevelDb(*m.speaker, p));
    }
  }
  return values;
}

// The quantity shown of one design at each frequency; empty where a figure
// failed, and nothing at all when the design has no curve.
// With --show max-spl the curve is marked where the excursion limits the SPL,
// and with --show excursion the design's limit is returned.
std::vector<Figure> designCurve(const Design& design, const PlotDesign& given, const PlotOptions& o,
                                const std::vector<double>& frequencies, Steps& steps,
                                std::vector<bool>& marked, Figure& limit) {
  std::vector<Figure> values;
  if (!design.complete()) return values;
  const model::FilterChain chain = readFilters(given.filters);
  std::vector<model::ChainPoint> filter(frequencies.size());
  const model::ChainResponse filters(chain);
  for (size_t i = 0; i < frequencies.size() && !filters.empty(); ++i) {
    filter[i] = filters.at(frequencies[i]);
  }
  auto scaled = [](Figure v, double by) { return v ? Figure(*v * by) : v; };
  auto shifted = [](Figure v, double by) { return v ? Figure(*v + by) : v; };
  if (fromModel(o.show)) {
    // The physical model, with the power screen's entries for its driver.
    const PowerEntryOptions& e = given.entries;
    PowerEntriesForModel entries;
    if (!e.re.empty()) entries.re = readNumber("--re", e.re, {0.01f, 999.0f, Unit::Ohms});
    if (!e.qes.empty()) entries.qes = readNumber("--qes", e.qes, {0.01f, 999.0f, Unit::None});
    std::optional<double> power;
    if (!o.power.empty()) power = readNumber("--power", o.power, {0.01f, 999.0f, Unit::Watts});
    const ModelDesign m = modelDesign(design, o.model, entries, power);
    if (!m.speaker) return values;
    const bool port = o.show == "port-velocity";
    if (port && design.designType == kSealed) return values;  // no port, no curve
    if (port && !m.speaker->box().port) {
      throw UsageError(
          "--show port-velocity: the port's size is not given (--port-diameter, "
          "or --port-width and --port-height)");
    }
    const std::vector<model::SystemPoint> points = m.speaker->solve(frequencies, chain);
    for (const model::SystemPoint& p : points) {
      if (o.show == "spl") {
        values.push_back(model::splDb(p));
      } else if (o.show == "impedance") {
        values.push_back(model::impedanceOhms(p));
      } else {
        values.push_back(model::portAirSpeedPeak(*m.speaker, p));
      }
    }
    return values;
  }
  if (design.box != ModelBox::None)
    return modelBoxCurve(design, given, o, frequencies, marked, limit);
  if (o.show == "excursion" || o.show == "max-spl") {
    const bool excursion = o.show == "excursion";
    const PowerInputs entries = readPowerEntries(
        given.entries, excursion ? EntriesNeeded::ForExcursion : EntriesNeeded::All, design.sheet);
    if (excursion) limit = o.metric ? inMillimetres(entries.excursion) : entries.excursion;
    Figure volts;
    if (excursion) {
      const double watts = readNumber("--power", o.power, {0.01f, 999.0f, Unit::Watts});
      volts = voltsAtPower(arrangedEntries(entries, design.arrangement), watts, steps);
    }
    const PowerModel model = powerModel(design, entries, steps);
    OncePerStep line(steps);
    for (size_t i = 0; i < frequencies.size(); ++i) {
      const PowerLine l = powerLine(model, frequencies[i], volts, line);
      // The chain sets the voltage at the driver; the most the driver gives is its own.
      Figure v = excursion ? scaled(l.excursion, std::abs(filter[i].gain)) : l.spl;
      if (excursion && o.metric) v = inMillimetres(v);
      values.push_back(v);
      // Below the rated power, the excursion is what holds the SPL down.
      if (!excursion) {
        marked.push_back(l.watts && entries.max_power && *l.watts < *entries.max_power * 0.9999);
      }
    }
    return values;
  }
  const std::optional<ResponseModel> model = responseModel(design, steps);
  if (!model) return values;
  for (size_t i = 0; i < frequencies.size(); ++i) {
    const double f = frequencies[i];
    const model::ChainPoint& c = filter[i];
    if (o.show == "phase") {
      values.push_back(shifted(phaseAt(*model, f, steps), c.phaseRad * 180 / std::numbers::pi));
    } else if (o.show == "group-delay") {
      values.push_back(shifted(groupDelayAt(*model, f, steps), c.groupDelay * 1000));
    } else {
      values.push_back(shifted(levelAt(*model, f, steps), 20 * std::log10(std::abs(c.gain))));
    }
  }
  return values;
}

std::string quantityOf(const PlotOptions& o) {
  if (o.show == "phase") return "PHASE (degrees)";
  if (o.show == "group-delay") return "GROUP DELAY (ms)";
  if (o.show == "max-spl") return "MAXIMUM SPL (dB)";
  if (o.show == "spl") return "SPL (dB)";
  if (o.show == "impedance") return "IMPEDANCE (ohm)";
  if (o.show == "port-velocity") return "PORT AIR SPEED (m/s)";
  if (o.show == "step") return "STEP RESPONSE";
  if (o.show == "impulse") return "IMPULSE RESPONSE (1/s)";
  if (o.show == "excursion") {
    return "P-P EXCURSION AT " +
           hertzText(readNumber("--power", o.power, {0.01f, 999.0f, Unit::Watts})) + " W (" +
           (o.metric ? "mm" : "in") + ")";
  }
  return "LEVEL (dB)";
}

ValueAxis axisOf(const std::string& show) {
  if (show == "phase") return ValueAxis::Degrees;
  if (show == "group-delay" || show == "excursion" || show == "impedance" ||
      show == "port-velocity" || inTime(show)) {
    return ValueAxis::LinearFromZero;
  }
  return ValueAxis::Level;
}

// The print style's title: --title, or the drivers and the designs.
std::string titleOf(const PlotOptions& o, const std::vector<Design>& designs) {
  if (!o.title.empty()) return o.title;
  if (designs.empty()) return "Measured impedance: " + o.measured;
  std::vector<std::string> names, types;
  for (const Design& d : designs) {
    const std::string name = hostName(d.driver.name);  // the print style's text is UTF-8
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
    types.push_back(d.designType);
  }
  std::string title;
  for (const std::string& n : names) title += (title.empty() ? "" : ", ") + n;
  std::string kinds = designs.size() == 1 ? types[0] + " box"
                                          : std::to_string(designs.size()) + " designs compared";
  return title.empty() ? kinds : title + ": " + kinds;
}

// Driver options written after `plot sealed` belong to that design alone; a
// --design that lacks them is told where they went.
std::string wordsDriverHint(const PlotOptions& o) {
  for (const auto& [word, design] : {std::pair{o.word.sealed, &o.word.sealedDesign},
                                     std::pair{o.word.ported, &o.word.portedDesign}}) {
    const DriverOptions& d = design->design.driver;
    if (word->parsed() &&
        (!d.file.empty() || given(d.fs_option) || given(d.qts_option) || given(d.vas_option))) {
      return "; the driver options after \"" + word->get_name() +
             "\" belong to that design alone: give them before it to share them";
    }
  }
  return "";
}

// The measured curve, and before it (with no design to compare it with) the
// curve fitted to it over its whole span.
void addMeasuredCurves(const PlotOptions& o, const model::ImpedanceCurve& curve, bool with_fit,
                       ComparisonGraph& graph) {
  if (with_fit) {
    const model::CoilModel coil = coilOf(o.coil);
    const model::ImpedanceFit fit = fitImpedanceFile(o.measured, curve, 0, HUGE_VAL, coil);
    ComparisonCurve fitted;
    fitted.label = std::string("fitted, ") + coilName(coil) +
                   " coil:" + masked(" RE=#.## ohm", fit.value[model::kFitRe]) +
                   masked("  FS=#.# Hz", fit.value[model::kFitFs]) + masked("  QTS=#.###", fit.qts);
    for (const double f : graph.frequencies_hz) {
      fitted.values.emplace_back(std::abs(model::fittedImpedance(fit, f)));
    }
    graph.curves.push_back(fitted);
  }
  graph.curves.push_back({"measured: " + o.measured, measuredOhmsAt(curve, graph.frequencies_hz)});
}

// Several designs, or one over another range or another quantity, on one graph.
int plotComparison(Context& context, const PlotOptions& o, const std::vector<PlotDesign>& designs,
                   const FrequencyRange& range, const std::vector<std::string>& texts,
                   const std::optional<model::ImpedanceCurve>& measured) {
  if (given(o.resolution_option)) {
    throw UsageError(
        "--resolution: only for the graphics screen's graph (one design, --show "
        "level, 20 to 200 hertz)");
  }
  if (o.display != "VGA" && o.display != "EGA") {
    throw UsageError("--display: designs are compared on a colour screen (VGA or EGA)");
  }
  ComparisonGraph graph;
  const bool time = inTime(o.show);
  const TimeShape shape = o.show == "step" ? TimeShape::Step : TimeShape::Impulse;
  double duration_ms = 50;
  if (time) {
    if (o.range.given()) throw UsageError("--from, --to: not with --show " + o.show);
    if (!o.duration.empty()) {
      duration_ms = readNumber("--duration", o.duration, kDurationMs);
    }
    // The samples the response command gives over the duration, every stride-th of them.
    const auto samples = static_cast<size_t>(std::floor(duration_ms / 1000 * kTimeSampleRate) + 1);
    const size_t stride = timeStride(samples);
    for (size_t i = 0; i * stride < samples; ++i) {
      graph.times_ms.push_back(static_cast<double>(i * stride) * 1000 / kTimeSampleRate);
    }
  } else {
    graph.frequencies_hz = logSpacedFrequencies(range.from_hz, range.to_hz, kComparisonPoints);
  }
  graph.quantity = quantityOf(o);
  graph.axis = axisOf(o.show);
  graph.mark_legend = "the excursion limits the SPL (elsewhere the rated power)";
  std::vector<Design> computed;
  Steps steps;
  for (size_t i = 0; i < designs.size(); ++i) {
    Steps own;
    ComparisonCurve curve;
    try {
      const Design design = computeDesign(designs[i].design, context.machine.platform().files, own);
      Figure limit;
      std::string note;
      if (time) {
        curve.values =
            timeCurve(design, designs[i], o, duration_ms, shape, graph.times_ms.size(), own, note);
      } else {
        curve.values =
            designCurve(design, designs[i], o, graph.frequencies_hz, own, curve.marked, limit);
      }
      curve.label = designLabel(design, o.metric, o.print()) + note;
      computed.push_back(design);
      // One line for each limit the designs have, the designs named when they differ.
      if (limit && !curve.values.empty()) {
        const std::string label = "LIMIT " + hertzText(*limit) + (o.metric ? " mm" : " in");
        bool known = false;
        for (const LimitLine& l : graph.limits) known |= l.value == *limit;
        if (!known) graph.limits.push_back({*limit, label});
      }
    } catch (const UsageError& e) {
      // Which design it is when --design gave it.
      if (texts[i].empty()) throw;
      throw UsageError("--design \"" + texts[i] + "\": " + e.what() + wordsDriverHint(o));
    }
    const std::string prefix = designs.size() > 1 ? "design " + std::to_string(i + 1) + ": " : "";
    for (const Steps::Failure& f : own.failures()) steps.stepFailed(prefix + f.figure, f.code);
    graph.curves.push_back(curve);
  }
  if (measured) addMeasuredCurves(o, *measured, designs.empty(), graph);
  bool any = false;
  for (const ComparisonCurve& c : graph.curves) any |= !c.values.empty();
  // No design has a curve: there is no graph to show.
  if (!any) return finish(context, "plot", Output{}, o.output, steps);

  if (o.print()) {
    graph.title = titleOf(o, computed);
    return deliverPrint(context, o, graph, steps);
  }
  std::unique_ptr<Program> program = drawingProgram(context, o);
  SvgRecorder recorder(program->screen());
  drawComparisonGraph(*program, graph);
  return deliver(context, o, program->screen(), recorder, steps);
}

int plotAsAsked(Context& context, const PlotOptions& o) {
  // The box's losses and port and the drive change only the model's curves.
  if (const CLI::Option* model = givenModelOption(o.model); model && !fromModel(o.show)) {
    throw UsageError(model->get_name() +
                     ": only with --show spl, impedance or port-velocity (the physical model)");
  }
  if (toStandardOutput(o) && !given(o.picture_option)) {
    throw UsageError("-o -: which format? --format png, svg or pdf (--style print)");
  }
  if (!toStandardOutput(o) && given(o.picture_option)) {
    throw UsageError("--format: only with -o - (a file's format is its name's ending)");
  }
  const std::string format = pictureFormat(o);
  const bool pdf = format == "pdf";
  if (!o.file.empty() && format.empty()) {
    throw UsageError("-o: \"" + o.file + "\" is neither a .png, an .svg nor a .pdf file");
  }
  if (o.file.empty() && !context.console.out_is_terminal) {
    throw UsageError(
        "plot: no -o FILE.png or FILE.svg (or -o - --format png), and standard output is not a "
        "terminal");
  }
  if (!o.print()) {
    if (pdf) {
      throw UsageError(std::string(toStandardOutput(o) ? "--format" : "-o") +
                       ": a PDF is drawn in --style print");
    }
    for (const CLI::Option* option :
         {o.size_option, o.dpi_option, o.line_width_option, o.title_option}) {
      if (given(option)) {
        throw UsageError(option->get_name() +
                         ": only with --style print (the screen's picture "
                         "is the screen's size)");
      }
    }
  } else {
    if (o.file.empty())
      throw UsageError("--style print: only to a file (-o FILE.png, .svg or .pdf)");
    if (o.display != "VGA") throw UsageError("--display: the screen style's, not --style print's");
    if (o.colours != "default")
      throw UsageError("--colours: the screen style's, not --style print's");
  }
  std::optional<model::ImpedanceCurve> measured;
  if (given(o.measured_option)) {
    if (o.show != "impedance") throw UsageError("--measured: only with --show impedance");
    measured = readImpedanceFile(o.measured, context.machine.platform().files);
  } else if (given(o.coil_option)) {
    throw UsageError("--coil: only with --measured");
  }
  std::vector<std::unique_ptr<DesignWords>> parsers;
  std::vector<std::unique_ptr<CLI::App>> apps;
  const std::vector<PlotDesign> designs = plotDesigns(o, parsers, apps);
  if (designs.empty() && !measured) {
    throw UsageError(
        "plot: no design (sealed, ported, radiator, bandpass4 or bandpass6 and its options, or "
        "--design)");
  }
  if (!designs.empty() && given(o.coil_option)) {
    throw UsageError("--coil: only for the fit of --measured alone (no design)");
  }
  if (!inTime(o.show) && given(o.duration_option)) {
    throw UsageError("--duration: only with --show step or impulse");
  }
  // The measured curve (and its fit) take legend rows of their own.
  const size_t own_curves = measured ? (designs.empty() ? 2 : 1) : 0;
  if (designs.size() + own_curves > kMaxComparedDesigns) {
    throw UsageError("--design: at most " + std::to_string(kMaxComparedDesigns - own_curves) +
                     " designs on one graph" + (measured ? " with --measured" : ""));
  }
  FrequencyRange ends;
  if (measured) {
    // The measurement's span, within what a graph can show.
    ends.from_hz = std::clamp(measured->samples.front().frequency_hz, 1.0, 20000.0);
    ends.to_hz = std::clamp(measured->samples.back().frequency_hz, 1.0, 20000.0);
  }
  const FrequencyRange range = readRange(o.range, ends);
  // The graphics screen's own picture wherever it can show what is asked.
  if (!o.print() && designs.size() == 1 && o.show == "level" && range.from_hz == 20 &&
      range.to_hz == 200 && designs[0].design.box == ModelBox::None) {
    const model::FilterChain chain = readFilters(designs[0].filters);
    if (o.designs.empty()) return plotScreen(context, o, designs[0].design, chain);
    try {
      return plotScreen(context, o, designs[0].design, chain);
    } catch (const UsageError& e) {
      throw UsageError("--design \"" + o.designs[0] + "\": " + e.what());
    }
  }
  std::vector<std::string> texts;
  if (designs.size() > o.designs.size()) texts.emplace_back();  // the word's design
  texts.insert(texts.end(), o.designs.begin(), o.designs.end());
  return plotComparison(context, o, designs, range, texts, measured);
}

int runPlot(Context& context, const PlotOptions& o) {
  try {
    return plotAsAsked(context, o);
  } catch (const HiddenColours& h) {
    context.console.err << "sonavent: SONAVENT.SCR: " << h.message << "\n";
    return 1;
  }
}

}  // namespace

void addPlotCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<PlotOptions>();
  CLI::App* c =
      app.add_subcommand("plot",
                         "the response graph of a design (sealed, ported, radiator, bandpass4 or "
                         "bandpass6 and its options, or --design), or "
                         "designs compared on one graph: a PNG or an SVG, or in the terminal");
  c->add_option("-o,--output", o->file,
                "FILE.png: the graph as the graphics screen draws it; FILE.svg: the same as a "
                "vector drawing; FILE.pdf (--style print); - : standard output (with --format); "
                "none: in the terminal")
      ->type_name("FILE");
  o->picture_option =
      c->add_option("--format", o->picture,
                    "the picture's format on standard output (-o -): png, svg, or pdf (--style "
                    "print)")
          ->check(CLI::IsMember({"png", "svg", "pdf"}));
  c->add_option("--display", o->display, "the graphics screen: VGA (default), EGA, CGA or HERC")
      ->check(CLI::IsMember({"VGA", "EGA", "CGA", "HERC"}));
  o->resolution_option =
      addNumber(*c, "--resolution", o->resolution,
                "the plot resolution of the screen's graph (1 to 20 hertz, default 2)");
  c->add_option("--design", o->designs,
                "a design of the comparison, quoted: 'sealed --qtc 0.707', 'ported --volume 2' "
                "(its own driver options, or the ones given to plot); once for each design, up "
                "to 6")
      ->type_name("TEXT")
      ->allow_extra_args(false);
  c->add_option("--show", o->show,
                "what is compared: level (default, in dB), phase (degrees), group-delay (ms), "
                "excursion (peak to peak at --power), max-spl (dB); from the physical model "
                "(with --re and --qes): spl (dB at --voltage or --power), impedance (ohms), "
                "port-velocity (peak m/s at the drive); in time over --duration: step, "
                "impulse (1/s)")
      ->check(CLI::IsMember({"level", "phase", "group-delay", "excursion", "max-spl", "spl",
                             "impedance", "port-velocity", "step", "impulse"}));
  o->duration_option =
      addNumber(*c, "--duration", o->duration,
                "with --show step or impulse: milliseconds from the start (default 50)");
  addRangeOptions(*c, o->range, false);
  addDriverOptions(*c, o->driver);
  addArrangementOptions(*c, o->arrangement);
  addPowerEntryOptions(*c, o->entries);
  addFilterOption(*c, o->filters);
  o->power_option = addNumber(*c, "--power", o->power,
                              "the input power of --show excursion (0.01 to 999 watts RMS)");
  c->add_flag("--metric", o->metric, "litres in the legends and the excursion in millimetres");
  // The model's curves: the SPL, the impedance, the port's air speed (no limits).
  addModelBoxOptions(*c, o->model, ModelUse::Level | ModelUse::Impedance | ModelUse::Port);
  addDriveOptions(*c, o->model, DriveBy::Voltage);
  c->add_option("--style", o->style,
                "screen (default): the graphics screen's picture, 640 pixels wide; print: "
                "black on white, anti-aliased, at any --size, also as a PDF")
      ->check(CLI::IsMember({"screen", "print"}));
  c->add_option("--colours", o->colours,
                "default: the program's colours; settings: those of SONAVENT.SCR in the working "
                "directory (the screen style)")
      ->check(CLI::IsMember({"default", "settings"}));
  o->size_option = c->add_option("--size", o->size,
                                 "the print style's picture in pixels, WIDTHxHEIGHT (default "
                                 "1200x800; 100 to 10000 each)")
                       ->type_name("WxH");
  o->dpi_option = addNumber(*c, "--dpi", o->dpi,
                            "pixels to the inch of the print style (36 to 1200, default 96): the "
                            "size of its type and lines, and of an SVG's or a PDF's page");
  o->line_width_option = addNumber(*c, "--line-width", o->line_width,
                                   "the print style's curves, in points (0.1 to 10, default 1.5)");
  o->title_option = c->add_option("--title", o->title,
                                  "the print style's title (default: the drivers and designs)")
                        ->type_name("TEXT");
  o->measured_option =
      c->add_option("--measured", o->measured,
                    "with --show impedance: a measured impedance curve (a ZMA file) on the graph "
                    "with the designs'; without a design, with the curve fitted to it "
                    "(from the measurement's first to its last frequency unless --from, --to)")
          ->type_name("FILE");
  o->coil_option = addCoilOption(*c, o->coil);
  addWords(*c, o->word);
  for (CLI::App* word :
       {o->word.sealed, o->word.ported, o->word.radiator, o->word.bandpass4, o->word.bandpass6}) {
    word->fallthrough();
  }
  c->callback([&run, &context, o] { run = [&context, o] { return runPlot(context, *o); }; });
}

}  // namespace sv::cli
