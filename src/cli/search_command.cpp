#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <tuple>
#include <utility>

#include "cli/analysis.h"
#include "cli/design_input.h"
#include "cli/design_options.h"
#include "cli/filter_input.h"
#include "cli/model_input.h"
#include "cli/picture_file.h"
#include "cli/values.h"
#include "core/program.h"
#include "core/settings.h"
#include "model/air.h"
#include "model/box_search.h"
#include "platform/file_names.h"
#include "platform/svg_picture.h"
#include "response/comparison_graph.h"

// search: boxes for one driver over a grid of volumes (and tunings, reached
// with passive radiators by the mass added to them), each held to the limits given; the best by F3
// and the front of volume against F3, as text, JSON or CSV, and the front as a picture.

namespace sv::cli {

namespace {

struct SearchOptions {
  // Each kind of box its word, the driver and its arrangement under it (and
  // the radiators' own figures).
  DesignOptions sealed, ported, radiator;
  ModelOptions model;
  RangeOptions range;
  std::vector<std::string> filters;
  std::string filter_steps;
  CLI::Option* filter_steps_option = nullptr;
  std::string max_volume, min_volume, min_tuning, max_tuning, volumes, tunings, boxes;
  CLI::Option* volumes_option = nullptr;
  CLI::Option* tunings_option = nullptr;
  CLI::Option* boxes_option = nullptr;
  std::string ripple, f3_below, min_impedance;
  std::string file, style = "screen";
  OutputOptions output;
};

constexpr NumberRule kVolume{0.01f, 1000000.0f, Unit::CubicFeet, false};
constexpr NumberRule kTuning{1.0f, 999.0f, Unit::Hertz, false};
constexpr NumberRule kRipple{0.01f, 100.0f, Unit::None, false};  // decibels
constexpr NumberRule kF3{1.0f, 999.0f, Unit::Hertz, false};
constexpr NumberRule kImpedance{0.01f, 999.0f, Unit::Ohms, false};
// A whole grid, in boxes: a few minutes on one core at the most.
constexpr double kMostBoxes = 10000000;
constexpr int kMostSteps = 10000;
// Unless told otherwise: a tenth of the largest volume, a vented box tuned
// from half to twice the driver's resonance, 100 steps of each.
constexpr double kSmallestShare = 0.1;
constexpr int kDefaultSteps = 100;
// A filter's range: this many values unless told.
constexpr int kDefaultFilterSteps = 10;
constexpr int kMostFilterSteps = 1000;

// The values a filter's range is tried at, evenly spaced on a logarithmic scale.
struct FilterSweep {
  FilterRange range;
  std::vector<double> values;
};

// Interrupted while the bar shows: its line is cleared before the signal ends
// the program, so that the shell's prompt comes back on a clean line.
extern "C" void clearBarAndStop(int signal) {
  static const char kClear[] = "\r\x1b[K";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kClear, sizeof kClear - 1);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// A progress bar on standard error, where that is a terminal (the process's
// own), once the search has taken a second; the line is cleared again at the
// end, or when the search is interrupted.
class ProgressBar {
 public:
  explicit ProgressBar(Console& console)
      : console_(console), start_(std::chrono::steady_clock::now()) {}
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar() {
    if (!shown_) return;
    console_.err << "\r\x1b[K" << std::flush;
    std::signal(SIGINT, interrupt_);
    std::signal(SIGTERM, terminate_);
  }

  static void hear(double share, void* self) { static_cast<ProgressBar*>(self)->show(share); }

 private:
  void show(double share) {
    if (!console_.err_is_terminal) return;
    if (!shown_ && std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
    const int percent = std::clamp(static_cast<int>(share * 100), 0, 100);
    if (shown_ && percent == percent_) return;
    if (!shown_) {
      // A signal the shell has the program ignore (a job in the background) stays ignored.
      interrupt_ = std::signal(SIGINT, clearBarAndStop);
      if (interrupt_ == SIG_IGN) std::signal(SIGINT, SIG_IGN);
      terminate_ = std::signal(SIGTERM, clearBarAndStop);
      if (terminate_ == SIG_IGN) std::signal(SIGTERM, SIG_IGN);
    }
    shown_ = true;
    percent_ = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    console_.err << "\rsearching [" << std::string(static_cast<size_t>(filled), '#')
                 << std::string(static_cast<size_t>(kWidth - filled), '.') << "] " << percent << "%"
                 << std::flush;
  }

  Console& console_;
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false;
  int percent_ = -1;
  void (*interrupt_)(int) = SIG_DFL;
  void (*terminate_)(int) = SIG_DFL;
};

std::string figureText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

// A whole number of boxes or steps, as the number is typed.
long wholeNumber(const std::string& option, const std::string& text, double most) {
  const double value = readNumber(option, text, {1, static_cast<float>(most), Unit::None, false});
  if (value != std::floor(value)) {
    throw UsageError(option + ": a whole number (1 to " + std::to_string(static_cast<long>(most)) +
                     ")");
  }
  return static_cast<long>(value);
}

// --ripple takes its decibels with or without "dB".
double readRipple(const std::string& text) {
  std::string number = text;
  if (endsWithNoCase(number, "db")) number.resize(number.size() - 2);
  return readNumber("--ripple", number, kRipple);
}

double cubicFeet(double cubic_metres) {
  return cubic_metres / model::kCubicMetresPerCubicFoot;
}

// As the text and the picture show a volume: the program's conversion where it holds.
double litres(double cubic_feet) {
  return inLitres(cubic_feet).value_or(cubic_feet * model::kCubicMetresPerCubicFoot * 1000);
}

bool tuned(model::BoxKind kind) {
  return kind == model::BoxKind::Vented || kind == model::BoxKind::PassiveRadiator;
}

const char* boxWord(model::BoxKind kind) {
  return kind == model::BoxKind::Vented            ? "ported"
         : kind == model::BoxKind::PassiveRadiator ? "radiator"
                                                   : "sealed";
}

const std::vector<std::string> kColumns = {
    "volume_ft3",    "volume_l",  "tuning_hz",        "f3_hz", "excursion_peak_mm", "power_w",
    "port_speed_ms", "ripple_db", "min_impedance_ohm"};
// What a passive-radiator box adds: the mass to build it with, the radiators' travel.
const std::vector<std::string> kRadiatorColumns = {"added_mass_g", "radiator_excursion_peak_mm"};
// The figure a filter's range stands for, of each box.
const std::string kFilterColumn = "filter_value";

// The front's columns of a kind of box, with a filter's range or without.
std::vector<std::string> columnsOf(model::BoxKind kind, bool filter) {
  std::vector<std::string> keys = kColumns;
  if (kind == model::BoxKind::PassiveRadiator) {
    keys.insert(keys.end(), kRadiatorColumns.begin(), kRadiatorColumns.end());
  }
  if (filter) keys.push_back(kFilterColumn);
  return keys;
}

// The figures of a box in the order of columnsOf; behind a filter's range,
// the value it was read at last.
std::vector<Figure> boxRow(const model::BoxVerdict& v, const std::optional<FilterSweep>& sweep) {
  const double ft3 = cubicFeet(v.box.volume);
  std::vector<Figure> row{ft3,
                          inLitres(ft3),
                          tuned(v.box.kind) ? Figure(v.box.tuning) : Figure{},
                          v.f3,
                          v.excursion * 1000,
                          v.power,
                          v.box.port ? Figure(v.portSpeed) : Figure{},
                          v.rippleDb,
                          v.minImpedance};
  if (v.box.radiator) {
    row.emplace_back(v.addedMass * 1000);
    row.emplace_back(v.radiatorExcursion * 1000);
  }
  if (sweep) row.emplace_back(sweep->values[v.chain]);
  return row;
}

// The text form's columns of the figures a kind of box has.
struct Column {
  size_t at;  // in boxRow
  TextColumn text;
};
std::vector<Column> textColumns(model::BoxKind kind, bool port, bool metric, bool filter) {
  const bool radiator = kind == model::BoxKind::PassiveRadiator;
  std::vector<Column> columns;
  columns.push_back(metric ? Column{1, {"Volume l", "####.#"}}
                           : Column{0, {"Volume ft3", "##.###"}});
  if (tuned(kind)) columns.push_back({2, {"Tuning Hz", "###.#"}});
  if (radiator) columns.push_back({9, {"Mass g", "#####.#"}});
  columns.push_back({3, {"F3 Hz", "###.#"}});
  columns.push_back({4, {"Excursion mm", "###.##"}});
  if (radiator) columns.push_back({10, {"Radiator mm", "###.##"}});
  columns.push_back({5, {"Power W", "#####.#"}});
  if (port) columns.push_back({6, {"Port m/s", "###.#"}});
  columns.push_back({7, {"Ripple dB", "##.##"}});
  columns.push_back({8, {"Min ohm", "###.##"}});
  if (filter) columns.push_back({radiator ? 11u : 9u, {"Filter", "####.###"}});
  return columns;
}

void addBoxes(std::vector<std::string>& text, const std::vector<Column>& columns,
              const std::vector<model::BoxVerdict>& boxes,
              const std::optional<FilterSweep>& sweep) {
  std::vector<TextColumn> heads;
  heads.reserve(columns.size());
  for (const Column& c : columns) heads.push_back(c.text);
  std::vector<std::vector<Figure>> rows;
  rows.reserve(boxes.size());
  for (const model::BoxVerdict& v : boxes) {
    const std::vector<Figure> all = boxRow(v, sweep);
    std::vector<Figure> row;
    row.reserve(columns.size());
    for (const Column& c : columns) row.push_back(all[c.at]);
    rows.push_back(row);
  }
  addColumns(text, heads, rows);
}

// "-o -" is no picture: the front's picture goes to a file.
std::string pictureFormat(const std::string& file) {
  for (const char* format : {"png", "svg", "pdf"}) {
    if (endsWithNoCase(file, std::string(".") + format)) return format;
  }
  return "";
}

// The front as a curve of F3 against volume, on the comparison graph.
void writeFront(Context& context, const SearchOptions& o, const model::SearchResult& r,
                const std::string& label, const std::string& title) {
  ComparisonGraph graph;
  ComparisonCurve curve;
  curve.label = label;
  for (const model::BoxVerdict& v : r.front) {
    const double ft3 = cubicFeet(v.box.volume);
    graph.frequencies_hz.push_back(o.output.metric ? litres(ft3) : ft3);
    curve.values.push_back(v.f3);
  }
  graph.curves.push_back(curve);
  graph.quantity = "F3 (Hz)";
  graph.across = o.output.metric ? "VOLUME (l)" : "VOLUME (ft^3)";
  graph.axis = ValueAxis::Linear;
  const std::string format = pictureFormat(o.file);
  Files& files = context.machine.platform().files;
  if (o.style == "print") {
    graph.title = title;
    PrintStyle style;
    style.format = format == "png"   ? PictureFormat::Png
                   : format == "pdf" ? PictureFormat::Pdf
                                     : PictureFormat::Svg;
    writeWholeFile(files, o.file, printComparisonGraph(graph, style));
    return;
  }
  auto program = std::make_unique<Program>(context.machine.platform());
  applyStartUpValues(*program);
  applyDefaultSettings(program->settings);
  program->settings.displayType = "VGA";
  SvgRecorder recorder(program->screen());
  drawComparisonGraph(*program, graph);
  const ScreenModel& screen = program->screen();
  writeWholeFile(files, o.file,
                 format == "png" ? pngOf(screen) : recorder.document(screen.shownPage()));
}

int runSearch(Context& context, const SearchOptions& o, model::BoxKind kind) {
  const bool vented = kind == model::BoxKind::Vented;
  const bool radiator = kind == model::BoxKind::PassiveRadiator;
  // What is asked, read in full before the search starts.
  if (!o.file.empty()) {
    const std::string format = pictureFormat(o.file);
    if (format.empty()) {
      throw UsageError("-o: \"" + o.file + "\" is neither a .png, an .svg nor a .pdf file");
    }
    if (format == "pdf" && o.style != "print") {
      throw UsageError("-o: a PDF is drawn in --style print");
    }
    if (context.batch != nullptr) throw UsageError("-o: the front of one driver file at a time");
  } else if (o.style != "screen") {
    throw UsageError("--style: only with -o FILE (the front's picture)");
  }
  const DesignOptions& word = vented ? o.ported : radiator ? o.radiator : o.sealed;
  RichDriver rich;
  const DriverRecord driver = readDriver(word.driver, context.machine.platform().files, &rich);
  std::optional<model::DriverSheet> sheet;
  if (rich.sheet.value(model::Quantity::Fs)) sheet = rich.sheet;
  const model::DriverArrangement arrangement = readArrangement(word.arrangement);
  const ModelDriver m = modelDriver(driver, sheet, arrangement, o.model, true);
  if (m.parameters.xmax > 0 && !m.pistonKnown) {
    throw UsageError("--xmax: the excursion needs the piston's area (--sd or --cone-diameter)");
  }
  const BoxExtras extras = boxExtras(o.model, kind);
  if (radiator && !o.model.port_speed.empty()) {
    throw UsageError("--port-speed: a passive-radiator box has no port");
  }
  if (!extras.port && !o.model.port_speed.empty()) {
    throw UsageError(
        "--port-speed: the port's size is not given (--port-diameter, or --port-width and "
        "--port-height)");
  }
  model::SearchGrid grid;
  grid.kind = kind;
  if (radiator) grid.radiator = readRadiator(o.radiator);
  if (o.max_volume.empty()) {
    throw UsageError("--max-volume: no value given (" + rangeText(kVolume) + ")");
  }
  const double maxFt3 = readNumber("--max-volume", o.max_volume, kVolume);
  const double minFt3 = o.min_volume.empty() ? maxFt3 * kSmallestShare
                                             : readNumber("--min-volume", o.min_volume, kVolume);
  if (minFt3 > maxFt3) throw UsageError("--min-volume: above --max-volume");
  grid.minVolume = minFt3 * model::kCubicMetresPerCubicFoot;
  grid.maxVolume = maxFt3 * model::kCubicMetresPerCubicFoot;
  if (!tuned(kind)) {
    for (const auto& [name, isGiven] : {std::pair{"--min-tuning", !o.min_tuning.empty()},
                                        std::pair{"--max-tuning", !o.max_tuning.empty()},
                                        std::pair{"--tunings", given(o.tunings_option)}}) {
      if (isGiven) throw UsageError(std::string(name) + ": a sealed box has no tuning");
    }
  }
  grid.minTuning =
      o.min_tuning.empty() ? driver.fs / 2 : readNumber("--min-tuning", o.min_tuning, kTuning);
  grid.maxTuning =
      o.max_tuning.empty() ? driver.fs * 2 : readNumber("--max-tuning", o.max_tuning, kTuning);
  if (grid.minTuning > grid.maxTuning) throw UsageError("--min-tuning: above --max-tuning");
  if (given(o.boxes_option)) {
    if (given(o.volumes_option) || given(o.tunings_option)) {
      throw UsageError("--boxes: not with --volumes or --tunings (it sets them)");
    }
    const long boxes = wholeNumber("--boxes", o.boxes, kMostBoxes);
    // A tuned grid as many volumes as tunings.
    const long side =
        tuned(kind) ? std::max(1L, std::lround(std::sqrt(static_cast<double>(boxes)))) : boxes;
    grid.volumes = static_cast<int>(side);
    grid.tunings = static_cast<int>(side);
  } else {
    grid.volumes = given(o.volumes_option)
                       ? static_cast<int>(wholeNumber("--volumes", o.volumes, kMostSteps))
                       : kDefaultSteps;
    grid.tunings = given(o.tunings_option)
                       ? static_cast<int>(wholeNumber("--tunings", o.tunings, kMostSteps))
                       : kDefaultSteps;
  }
  if (!tuned(kind)) grid.tunings = 1;
  if (static_cast<double>(grid.volumes) * grid.tunings > kMostBoxes) {
    throw UsageError("--volumes: " + std::to_string(grid.volumes) + " volumes by " +
                     std::to_string(grid.tunings) + " tunings is more than " +
                     std::to_string(static_cast<long>(kMostBoxes)) + " boxes");
  }
  // A filter's range: its values, each chain read in full before the search.
  std::optional<FilterSweep> sweep;
  if (const std::optional<FilterRange> range = findFilterRange(o.filters)) {
    const long steps = given(o.filter_steps_option)
                           ? wholeNumber("--filter-steps", o.filter_steps, kMostFilterSteps)
                           : kDefaultFilterSteps;
    if (steps < 2) throw UsageError("--filter-steps: at least 2 (the range's two ends)");
    sweep = FilterSweep{*range, {}};
    for (long k = 0; k < steps; ++k) {
      const double value =
          range->from * std::pow(range->to / range->from,
                                 static_cast<double>(k) / static_cast<double>(steps - 1));
      sweep->values.push_back(value);
      grid.chains.push_back(readFilters(filtersAt(o.filters, *range, value)));
    }
    if (static_cast<double>(grid.volumes) * grid.tunings * static_cast<double>(steps) >
        kMostBoxes) {
      throw UsageError("--filter-steps: " + std::to_string(grid.volumes * grid.tunings) +
                       " boxes behind " + std::to_string(steps) + " filters is more than " +
                       std::to_string(static_cast<long>(kMostBoxes)));
    }
  } else if (given(o.filter_steps_option)) {
    throw UsageError("--filter-steps: no --filter has a range A..B to try over");
  }
  grid.port = extras.port;
  grid.ql = extras.ql;
  grid.qa = extras.qa;
  grid.qp = extras.qp;

  model::SearchLimits limits;
  limits.portSpeed = m.portSpeedLimit;
  if (!o.ripple.empty()) limits.rippleDb = readRipple(o.ripple);
  if (!o.f3_below.empty()) limits.f3Below = readNumber("--f3-below", o.f3_below, kF3);
  if (!o.min_impedance.empty()) {
    limits.minImpedance = readNumber("--min-impedance", o.min_impedance, kImpedance);
  }
  // The range the limits are read over, 10 to 1000 hertz unless told.
  const FrequencyRange range = readRange(o.range, {10, 1000, limits.checkPoints});
  limits.fromHz = range.from_hz;
  limits.toHz = range.to_hz;
  if (!sweep) limits.chain = readFilters(o.filters);

  model::SearchResult r;
  {
    ProgressBar bar(context.console);
    try {
      r = model::searchBoxes(m.parameters, grid, m.drive, limits, &ProgressBar::hear, &bar);
    } catch (const model::ModelError& e) {
      throw UsageError(e.what());
    }
  }

  // The result.
  const bool metric = o.output.metric;
  const std::string name = hostName(driver.name);
  Output out;
  out.add("name", name);
  out.add("box", boxWord(kind));
  out.addEntered("fs_hz", driver.fs);
  out.addEntered("qts", driver.qts);
  out.addEntered("vas_ft3", driver.vas);
  out.add("vas_l", enteredLitres(driver.vas));
  out.add("drive", m.driveText);
  out.add("min_volume_ft3", minFt3);
  out.add("min_volume_l", inLitres(minFt3));
  out.add("max_volume_ft3", maxFt3);
  out.add("max_volume_l", inLitres(maxFt3));
  out.add("min_tuning_hz", tuned(kind) ? Figure(grid.minTuning) : Figure{});
  out.add("max_tuning_hz", tuned(kind) ? Figure(grid.maxTuning) : Figure{});
  std::vector<std::string>& text = out.text;
  if (!name.empty()) text.push_back("Driver name           = " + name);
  auto volumeText = [&](double ft3) {
    return metric ? figureText(litres(ft3)) + " liters" : figureText(ft3) + " cubic feet";
  };
  std::string searched =
      std::string(boxWord(kind)) + ", " + volumeText(minFt3) + " to " + volumeText(maxFt3);
  if (tuned(kind)) {
    searched +=
        ", tuned " + figureText(grid.minTuning) + " to " + figureText(grid.maxTuning) + " hertz";
  }
  if (radiator) searched += " by the mass added to the radiators";
  text.push_back("Boxes                 = " + searched);
  if (radiator) {
    const model::PassiveRadiator& pr = *grid.radiator;
    const std::string each = std::to_string(pr.count) + ", each Fs " + figureText(pr.fs) +
                             " Hz, Vas " + volumeText(cubicFeet(pr.vas)) + ", Sd " +
                             figureText(pr.sd * 10000) + " cm2 with no mass added";
    out.add("radiator_count", static_cast<double>(pr.count));
    out.add("radiator_fs_hz", pr.fs);
    text.push_back("Passive radiators     = " + each);
  }
  text.push_back("Drive                 = " + m.driveText);
  describeFilters(o.filters, out);
  if (sweep) {
    const std::string tried = std::to_string(sweep->values.size()) + " values from " +
                              figureText(sweep->range.from) + " to " + figureText(sweep->range.to) +
                              ", evenly on a logarithmic scale";
    out.add("filter_values", tried);
    text.push_back("Filter range          = " + tried + " (the Filter column)");
  }
  // The limits that apply, as the search holds each box to them.
  std::vector<std::string> held;
  if (m.parameters.xmax > 0)
    held.push_back("excursion " + figureText(m.parameters.xmax * 1000) + " mm");
  if (m.parameters.pe > 0) held.push_back("power " + figureText(m.parameters.pe) + " W");
  if (grid.port) held.push_back("port speed " + figureText(limits.portSpeed) + " m/s");
  if (radiator && grid.radiator->xmax > 0) {
    held.push_back("radiator excursion " + figureText(grid.radiator->xmax * 1000) + " mm");
  }
  if (limits.rippleDb > 0) held.push_back("ripple " + figureText(limits.rippleDb) + " dB");
  if (limits.f3Below > 0) held.push_back("F3 below " + figureText(limits.f3Below) + " Hz");
  if (limits.minImpedance > 0) {
    held.push_back("impedance above " + figureText(limits.minImpedance) + " ohm");
  }
  std::string limitText;
  for (const std::string& h : held) limitText += (limitText.empty() ? "" : ", ") + h;
  if (limitText.empty()) limitText = "none";
  limitText += " (" + figureText(range.from_hz) + " to " + figureText(range.to_hz) + " Hz)";
  out.add("limits", limitText);
  text.push_back("Limits                = " + limitText);
  out.add("boxes_tried", static_cast<double>(r.tried));
  out.add("boxes_passing", static_cast<double>(r.passed));
  std::string tried = std::to_string(r.tried) + ", passing " + std::to_string(r.passed);
  if (radiator) {
    // A tuning the radiators alone already go above needs less than no mass.
    out.add("boxes_unbuildable", static_cast<double>(r.unbuildable));
    tried += "; " + std::to_string(r.unbuildable) + " not built (the radiators alone tune higher)";
  }
  text.push_back("Boxes tried           = " + tried);
  const std::vector<std::string> keys = columnsOf(kind, sweep.has_value());
  const std::vector<Figure> none(keys.size());
  const std::vector<Figure> best = r.best ? boxRow(*r.best, sweep) : none;
  for (size_t i = 0; i < keys.size(); ++i) out.add("best_" + keys[i], best[i]);
  Table front{"front", keys, {}};
  for (const model::BoxVerdict& v : r.front) front.rows.push_back(boxRow(v, sweep));
  out.table = front;

  text.emplace_back();
  const std::vector<Column> columns =
      textColumns(kind, grid.port.has_value(), metric, sweep.has_value());
  if (!r.best) {
    text.push_back("No box passes the limits.");
  } else {
    text.push_back("The best by F3:");
    addBoxes(text, columns, {*r.best}, sweep);
    text.emplace_back();
    text.push_back("The front of volume against F3 (no smaller box goes lower):");
    addBoxes(text, columns, r.front, sweep);
  }

  if (!o.file.empty() && r.best) {
    const std::string named = name.empty() ? "" : name + ": ";
    writeFront(context, o, r, named + "the lowest F3 of the boxes that pass, up to each volume",
               named + searched);
  }
  const int status = finish(context, "search", out, o.output, Steps{});
  return status != 0 ? status : r.best ? 0 : 3;
}

}  // namespace

void addSearchCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<SearchOptions>();
  CLI::App* c = app.add_subcommand(
      "search",
      "boxes for one driver (sealed, ported or radiator and the driver's options) up to "
      "--max-volume, each held to its limits: the best by F3 and the front of volume against "
      "F3; exit status 3 when no box passes");
  c->require_subcommand(1);
  addModelDriverOptions(*c, o->model);
  addModelBoxOptions(*c, o->model);
  addDriveOptions(*c, o->model, DriveBy::VoltageOrPower);
  // The range the limits are read over, which is not the response table's.
  o->range.from_option = addNumber(*c, "--from", o->range.from,
                                   "the lowest frequency each box is read at (1 to 20000 hertz, "
                                   "default 10)");
  o->range.to_option = addNumber(*c, "--to", o->range.to,
                                 "the highest frequency each box is read at (1 to 20000 hertz, "
                                 "default 1000)");
  addFilterOption(*c, o->filters);
  o->filter_steps_option =
      addNumber(*c, "--filter-steps", o->filter_steps,
                "values tried of a --filter figure given as a range A..B (highpass:butterworth:"
                "2:15..35), evenly spaced on a logarithmic scale (2 to 1000, default 10)");
  addNumber(*c, "--max-volume", o->max_volume,
            "the largest box tried (0.01 to 1000000 cubic feet, or litres: 60L)");
  addNumber(*c, "--min-volume", o->min_volume,
            "the smallest box tried (default a tenth of --max-volume)");
  addNumber(*c, "--min-tuning", o->min_tuning,
            "the lowest tuning tried (1 to 999 hertz, default half the driver's Fs)");
  addNumber(*c, "--max-tuning", o->max_tuning,
            "the highest tuning tried (1 to 999 hertz, default twice the driver's Fs)");
  o->volumes_option = addNumber(*c, "--volumes", o->volumes,
                                "volumes tried, evenly spaced on a logarithmic scale (1 to 10000, "
                                "default 100)");
  o->tunings_option = addNumber(*c, "--tunings", o->tunings,
                                "tunings tried for each volume, the same way (1 to 10000, default "
                                "100)");
  o->boxes_option = addNumber(*c, "--boxes", o->boxes,
                              "boxes tried in all instead of --volumes and --tunings (ported and "
                              "radiator: as many tunings as volumes; 1 to 10000000)");
  addNumber(*c, "--ripple", o->ripple,
            "the most the level may rise above its flat level (0.01 to 100 dB: 1 or 1dB)");
  addNumber(*c, "--f3-below", o->f3_below,
            "only boxes within 3 dB of their flat level from this frequency up (hertz)");
  addNumber(*c, "--min-impedance", o->min_impedance,
            "only boxes whose impedance stays at or above this (ohms)");
  c->add_option("-o,--output", o->file,
                "the front as a graph of F3 against volume: FILE.png or FILE.svg (the graphics "
                "screen's picture), FILE.pdf (--style print)")
      ->type_name("FILE");
  c->add_option("--style", o->style,
                "the picture of -o: screen (default) or print (black on white, also as a PDF)")
      ->check(CLI::IsMember({"screen", "print"}));
  addOutputOptions(*c, o->output);
  const std::tuple<const char*, const char*, DesignOptions*, model::BoxKind> words[] = {
      {"sealed", "sealed boxes of each volume", &o->sealed, model::BoxKind::Sealed},
      {"ported", "ported boxes of each volume and tuning", &o->ported, model::BoxKind::Vented},
      {"radiator",
       "boxes with passive radiators of each volume and tuning, each tuning reached by the mass "
       "added to each radiator (a tuning above the one the radiators alone give a volume is not "
       "built, and not counted as tried)",
       &o->radiator, model::BoxKind::PassiveRadiator}};
  for (const auto& [name, help, options, kind] : words) {
    CLI::App* word = c->add_subcommand(name, help);
    addDriverOptions(*word, options->driver);
    addArrangementOptions(*word, options->arrangement);
    if (kind == model::BoxKind::PassiveRadiator) addRadiatorFigureOptions(*word, *options);
    word->fallthrough();
    word->footer(commandOptionsFooter(*c));
    const model::BoxKind box = kind;
    word->callback([&run, &context, o, box] {
      run = [&context, o, box] { return runSearch(context, *o, box); };
    });
  }
}

}  // namespace sv::cli
