#include <cmath>

#include "cli/analysis.h"
#include "cli/design_input.h"
#include "cli/design_options.h"
#include "cli/design_output.h"
#include "cli/filter_input.h"
#include "cli/model_input.h"
#include "cli/values.h"
#include "model/air.h"
#include "power/power_table.h"

// power: the maximum power and SPL table of a design, or over any range, with
// the cone's excursion and the SPL at an input power.

namespace sv::cli {

namespace {

struct PowerOptions {
  DesignChoice design;
  PowerEntryOptions entries;
  RangeOptions range;
  std::string power;
  CLI::Option* power_option = nullptr;
  ModelOptions model;  // the port, for its air speed and its limit
  std::vector<std::string> filters;
  OutputOptions output;
};

// A line with the chain in front of the driver: the level and the SPL at a
// power move by its gain, the excursion with the voltage it leaves the driver,
// the power that reaches the limit by the gain squared; the most the driver
// gives (the maximum SPL) is its own.
// The table's first columns, and with a power the excursion's (peak to peak,
// as the limit is entered) and the level's, their line above it.
void startPowerTable(bool mm, std::optional<double> power, Table& table,
                     std::vector<TextColumn>& columns, Output& out) {
  table = Table{"power", {"hz", "response_db", "max_power_w", "max_spl_db"}, {}};
  columns = {{"FREQ", "#####.##"},
             {"RESPONSE (dB)", "####.##"},
             {"MAX PWR.(RMS)", "###.#"},
             {"MAX SPL (dB)", "###.##"}};
  if (!power) return;
  table.columns.insert(table.columns.end(),
                       {mm ? "excursion_pp_mm" : "excursion_pp_in",
                        mm ? "excursion_peak_mm" : "excursion_peak_in", "spl_db"});
  columns.push_back({mm ? "P-P EXCUR.(mm)" : "P-P EXCUR.(in)", mm ? "#####.##" : "###.###"});
  columns.push_back({mm ? "PEAK EXCUR.(mm)" : "PEAK EXCUR.(in)", mm ? "#####.##" : "###.###"});
  columns.push_back({"SPL (dB)", "###.##"});
  out.text.push_back(masked("Excursion and SPL at ###.## watts RMS", power));
}

void throughChain(const model::ChainPoint& c, PowerLine& l) {
  const double g = std::abs(c.gain);
  const double db = 20 * std::log10(g);
  if (l.db) *l.db += db;
  if (l.watts) *l.watts /= g * g;
  if (l.excursion) *l.excursion *= g;
  if (l.splAtPower) *l.splAtPower += db;
}

// The table of a box only the model designs: each line from the model at
// the power screen's entries, its maximum power the least that any limit
// allows (the driver's Xmax and Pe, the ports' air speed, the radiators' Xmax).
int runModelPower(Context& context, const PowerOptions& o, const Design& design,
                  const PowerInputs& entries, const std::vector<double>& frequencies,
                  std::optional<double> power, Output& out, Steps& steps) {
  const ModelDesign m =
      modelDesign(design, o.model,
                  {entries.re, entries.qes, entries.diameter, entries.excursion, entries.max_power},
                  power.value_or(1));
  const model::FilterChain chain = readFilters(o.filters);
  const bool mm = o.output.metric;
  const bool port = m.speaker && m.speaker->box().port;
  out.text.emplace_back();
  Table table;
  std::vector<TextColumn> columns;
  startPowerTable(mm, power, table, columns, out);
  // A sixth-order bandpass's rear port and a box's radiators, at the power.
  const bool rearPort = power && m.speaker && m.speaker->box().rear.port.has_value() &&
                        m.speaker->box().kind != model::BoxKind::Bandpass4;
  const bool radiator = power && m.speaker && m.speaker->box().radiator.has_value();
  if (port && power) {
    table.columns.emplace_back("port_speed_ms");
    columns.push_back({"PORT (m/s)", "####.##"});
  }
  if (rearPort) {
    table.columns.emplace_back("rear_port_speed_ms");
    columns.push_back({"REAR PORT (m/s)", "####.##"});
  }
  if (radiator) {
    // Peak to peak, as the cone's beside it.
    table.columns.emplace_back(mm ? "radiator_excursion_pp_mm" : "radiator_excursion_pp_in");
    columns.push_back(
        {mm ? "RADIATOR P-P (mm)" : "RADIATOR P-P (in)", mm ? "#####.##" : "###.###"});
  }
  std::vector<std::string> holding;  // the limit that holds at each line
  if (m.speaker) {
    const std::vector<model::SystemPoint> points = m.speaker->solve(frequencies, chain);
    const double re = m.speaker->circuit().re;
    for (const model::SystemPoint& p : points) {
      const model::MaxOutput max = model::maxOutput(*m.speaker, chain, p, m.portSpeedLimit);
      const Figure watts =
          max.voltage ? Figure(model::powerForVoltage(*max.voltage, re)) : Figure{};
      std::vector<Figure> row = {p.frequency, model::relativeLevelDb(*m.speaker, p), watts,
                                 max.splDb};
      if (power) {
        const double pp = model::excursionPeakToPeak(p);
        const double shown = mm ? pp * 1000 : pp / model::kMetresPerInch;
        row.insert(row.end(), {shown, shown / 2, model::splDb(p)});
      }
      if (port && power) row.push_back(model::portAirSpeedPeak(*m.speaker, p));
      if (rearPort) row.push_back(model::rearPortAirSpeedPeak(*m.speaker, p));
      if (radiator) {
        const std::optional<double> x = model::radiatorExcursionPeak(*m.speaker, p);
        row.push_back(x ? Figure(2 * (mm ? *x * 1000 : *x / model::kMetresPerInch)) : Figure{});
      }
      table.rows.push_back(row);
      holding.emplace_back(model::limitName(max.limit));
    }
  }
  const size_t head = out.text.size();
  addColumns(out.text, columns, table.rows);
  out.text[head] += "  LIMIT";
  for (size_t i = 0; i < holding.size() && head + 1 + i < out.text.size(); ++i) {
    out.text[head + 1 + i] += "  " + holding[i];
  }
  out.table = table;
  return finish(context, "power", out, o.output, steps);
}

int runPower(Context& context, const PowerOptions& o, const DesignOptions& given) {
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  // The entries in the order the screen asks for them, with its ranges.
  const PowerInputs entries = readPowerEntries(o.entries, EntriesNeeded::All, design.sheet);
  const bool ranged = o.range.given();
  const FrequencyRange range = ranged ? readRange(o.range) : FrequencyRange{};
  const std::optional<double> power =
      o.power_option->count() > 0
          ? std::optional<double>(readNumber("--power", o.power, {0.01f, 999.0f, Unit::Watts}))
          : std::nullopt;

  const bool port =
      !o.model.port_diameter.empty() || !o.model.port_width.empty() || !o.model.port_height.empty();
  for (const auto& [name, text] :
       {std::pair{"--ports", &o.model.ports}, std::pair{"--port-speed", &o.model.port_speed}}) {
    if (!port && !text->empty()) {
      throw UsageError(std::string(name) +
                       ": the port's size is not given (--port-diameter, or --port-width and "
                       "--port-height)");
    }
  }

  Output out;
  describeDesign(design, o.output.metric, out);
  describeFilters(o.filters, out);
  out.addEntered("cone_diameter_in", entries.diameter);
  // The limits as entered, named apart from the figures of each line.
  out.addEntered("excursion_limit_in", entries.excursion);
  out.addEntered("power_rating_w", entries.max_power);
  out.addEntered("re_ohm", entries.re);
  out.addEntered("qes", entries.qes);
  if (ranged) {
    out.add("from_hz", range.from_hz);
    out.add("to_hz", range.to_hz);
    out.add("points", static_cast<double>(range.points));
  }
  if (power) out.addEntered("power_w", power);

  if (design.box != ModelBox::None) {
    std::vector<double> grid;
    if (ranged) {
      grid = logSpacedFrequencies(range.from_hz, range.to_hz, range.points);
    } else {
      for (int f : powerTableFrequencies()) grid.push_back(f);
    }
    return runModelPower(context, o, design, entries, grid, power, out, steps);
  }
  const PowerModel model = powerModel(design, entries, steps);
  Figure volts;
  if (power) {
    volts = voltsAtPower(arrangedEntries(entries, design.arrangement), *power, steps);
  }
  std::vector<double> frequencies;
  if (ranged) {
    frequencies = logSpacedFrequencies(range.from_hz, range.to_hz, range.points);
  } else {
    for (int f : powerTableFrequencies()) frequencies.push_back(f);
  }
  OncePerStep line(steps);
  std::vector<PowerLine> lines;
  lines.reserve(frequencies.size());
  for (double f : frequencies) lines.push_back(powerLine(model, f, volts, line));
  const model::FilterChain chain = readFilters(o.filters);
  if (!chain.empty()) {
    const model::ChainResponse filters(chain);
    for (size_t i = 0; i < lines.size(); ++i) throughChain(filters.at(frequencies[i]), lines[i]);
  }

  out.text.emplace_back();
  if (!ranged && !power && !port) {
    // The screen's table.
    Table table{"power", {"hz", "response_db", "max_power_w", "max_spl_db"}, {}};
    out.text.push_back("    FREQ                RESPONSE (dB)       MAX PWR.(RMS)       SPL (dB)");
    for (size_t i = 0; i < lines.size(); ++i) {
      const PowerLine& l = lines[i];
      table.rows.push_back({frequencies[i], l.db, l.watts, l.spl});
      if (o.output.chosen() != Format::Text) continue;
      out.text.push_back(
          masked("    ###", frequencies[i]) + masked("                    ###.##", l.db) +
          masked("              ###.#", l.watts) + masked("             ###.##", l.spl));
    }
    out.table = std::move(table);
    return finish(context, "power", out, o.output, steps);
  }

  // The port's air speed, from the physical model of the box the table models
  // (leakage 7), and the power at which it reaches its limit.
  std::vector<model::SystemPoint> portPoints;
  std::optional<ModelDesign> portModel;
  if (port) {
    if (design.designType == kSealed) throw UsageError("--port-diameter: a sealed box has no port");
    portModel = modelDesign(
        design, o.model,
        {entries.re, entries.qes, entries.diameter, entries.excursion, entries.max_power},
        power.value_or(1));
    if (portModel->speaker) portPoints = portModel->speaker->solve(frequencies, chain);
  }
  auto portFigures = [&](size_t i, std::vector<Figure>& row) {
    if (portPoints.empty()) {
      row.insert(row.end(), power ? 2 : 1, Figure{});
      return;
    }
    const model::SystemPoint& p = portPoints[i];
    const model::MaxOutput m = model::maxOutput(*portModel->speaker, p, portModel->portSpeedLimit);
    if (power) row.push_back(model::portAirSpeedPeak(*portModel->speaker, p));
    row.push_back(m.portSpeedPower);
  };

  // The excursion is peak to peak, as the limit is entered; the keys are those
  // of the response command's figures at a power.
  const bool mm = o.output.metric;
  Table table;
  std::vector<TextColumn> columns;
  startPowerTable(mm, power, table, columns, out);
  if (port) {
    if (power) {
      table.columns.emplace_back("port_speed_ms");
      columns.push_back({"PORT (m/s)", "####.##"});
    }
    table.columns.emplace_back("port_limited_power_w");
    columns.push_back({"PORT LIMIT (W)", "#######.#"});
    out.add("port_speed_limit_ms", portModel->portSpeedLimit);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const PowerLine& l = lines[i];
    std::vector<Figure> row = {frequencies[i], l.db, l.watts, l.spl};
    if (power) {
      const Figure excursion = mm ? inMillimetres(l.excursion) : l.excursion;
      row.push_back(excursion);
      row.push_back(excursion ? Figure(*excursion / 2) : Figure{});
      row.push_back(l.splAtPower);
    }
    if (port) portFigures(i, row);
    table.rows.push_back(std::move(row));
  }
  if (o.output.chosen() == Format::Text) addColumns(out.text, columns, table.rows);
  out.table = std::move(table);
  return finish(context, "power", out, o.output, steps);
}

}  // namespace

void addPowerCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<PowerOptions>();
  CLI::App* c = app.add_subcommand("power",
                                   "the maximum power and SPL table of a design (sealed, ported, "
                                   "radiator, bandpass4 or bandpass6 and its options)");
  addPowerEntryOptions(*c, o->entries);
  addRangeOptions(*c, o->range, true);
  o->power_option = addNumber(*c, "--power", o->power,
                              "an input power (0.01 to 999 watts RMS): the cone's peak-to-peak "
                              "excursion (in inches, millimetres with --metric) and the SPL at it");
  addNumber(*c, "--port-diameter", o->model.port_diameter,
            "a round port's inside diameter (0.05 to 999 inches, or cm): its air speed at "
            "--power and the power at which it reaches --port-speed");
  addNumber(*c, "--port-width", o->model.port_width, "a slot port's width (inches, or cm)");
  addNumber(*c, "--port-height", o->model.port_height, "a slot port's height (inches, or cm)");
  addNumber(*c, "--ports", o->model.ports, "how many equal ports (1 to 64, default 1)");
  addNumber(*c, "--port-speed", o->model.port_speed,
            "the port's air speed limit (0.1 to 340 metres per second peak, default 17)");
  addFilterOption(*c, o->filters);
  addOutputOptions(*c, o->output);
  addDesignWords(
      *c, o->design, run,
      [&context, o](const DesignOptions& given) { return runPower(context, *o, given); }, true);
}

}  // namespace sv::cli
