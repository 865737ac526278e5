#include <cmath>
#include <numbers>

#include "cli/analysis.h"
#include "cli/design_input.h"
#include "cli/design_options.h"
#include "cli/design_output.h"
#include "cli/filter_input.h"
#include "cli/model_input.h"
#include "cli/time_response.h"
#include "cli/values.h"

// response: the table that the graph plots, or the response over any range
// with its phase and group delay.

namespace sv::cli {

namespace {

struct ResponseOptions {
  DesignChoice design;
  std::string resolution;
  CLI::Option* resolution_option = nullptr;
  RangeOptions range;
  bool phase = false;
  bool delay = false;
  bool spl = false;
  ModelOptions model;
  std::vector<std::string> filters;
  std::string time;
  std::string duration;
  CLI::Option* duration_option = nullptr;
  OutputOptions output;
  std::string format;
};

// A figure with the chain's share added (none where the figure failed).
void addTo(Figure& figure, double amount) {
  if (figure) *figure += amount;
}

// The level at the drive and distance from the physical model (and FRD files):
// its SPL, phase and group delay in place of the screens' relative level.
int runSplResponse(Context& context, ResponseOptions& o, const DesignOptions& given) {
  const bool frd = o.format == "frd";
  o.output.format = frd ? "text" : o.format;
  if (o.resolution_option->count() > 0) {
    throw UsageError("--resolution: not with --spl or --format frd (use --from, --to, --points)");
  }
  const FrequencyRange range = readRange(o.range);
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  const ModelDesign m = modelDesign(design, o.model, true);
  const model::FilterChain chain = readFilters(o.filters);
  Output out;
  describeDesign(design, o.output.metric, out);
  describeFilters(o.filters, out);
  out.add("drive", m.driveText);
  Table table{"response", {"hz", "spl_db", "phase_deg"}, {}};
  std::vector<TextColumn> columns = {
      {"FREQ", "#####.##"}, {"SPL (dB)", "####.##"}, {"PHASE (deg)", "####.#"}};
  if (o.delay) {
    table.columns.emplace_back("group_delay_ms");
    columns.push_back({"GROUP DELAY (ms)", "#####.##"});
  }
  // The rest of what the model gives, where what it needs is known: the cone's
  // movement with its area, the port's air speed with its size, and with any
  // limit the maximum SPL and the input power each limit allows.
  const bool piston = m.pistonKnown;
  const bool port = m.speaker && m.speaker->box().port.has_value();
  // A sixth-order bandpass's rear port and a box's radiators.
  const bool rearPort = m.speaker && m.speaker->box().rear.port.has_value() &&
                        m.speaker->box().kind != model::BoxKind::Bandpass4;
  const std::optional<model::PassiveRadiator> radiator =
      m.speaker ? m.speaker->box().radiator : std::nullopt;
  const bool radiatorLimit = radiator && radiator->xmax > 0 && piston;
  const bool limits = m.speaker && (m.speaker->driver().xmax > 0 || m.speaker->driver().pe > 0 ||
                                    port || rearPort || radiatorLimit);
  if (piston) {
    table.columns.insert(table.columns.end(),
                         {"excursion_peak_mm", "excursion_pp_mm", "cone_velocity_ms"});
    columns.insert(columns.end(), {{"PEAK EXCUR.(mm)", "#####.###"},
                                   {"P-P EXCUR.(mm)", "#####.###"},
                                   {"CONE (m/s)", "###.####"}});
  }
  if (port) {
    table.columns.emplace_back("port_speed_ms");
    columns.push_back({"PORT (m/s)", "####.##"});
  }
  if (rearPort) {
    table.columns.emplace_back("rear_port_speed_ms");
    columns.push_back({"REAR PORT (m/s)", "####.##"});
  }
  if (radiator && piston) {
    table.columns.emplace_back("radiator_excursion_peak_mm");
    columns.push_back({"RADIATOR (mm)", "#####.###"});
  }
  if (limits) {
    table.columns.insert(table.columns.end(),
                         {"max_spl_db", "xmax_power_w", "pe_power_w", "port_power_w"});
    columns.insert(columns.end(), {{"MAX SPL (dB)", "####.##"},
                                   {"XMAX (W)", "#######.#"},
                                   {"PE (W)", "#######.#"},
                                   {"PORT (W)", "#######.#"}});
    if (radiatorLimit) {
      table.columns.emplace_back("radiator_power_w");
      columns.push_back({"RADIATOR (W)", "#######.#"});
    }
  }
  std::vector<std::string> holding;  // the limit that holds at each point
  if (m.speaker) {
    out.add("sensitivity_db", model::sensitivityDb(m.speaker->driver()));
    out.add("reference_efficiency", model::referenceEfficiency(m.speaker->driver()));
    if (port) {
      const model::Box& box = m.speaker->box();
      const double length = model::portLengthForTuning(*box.port, box.volume, box.tuning);
      out.add("port_length_cm", length * 100);
      out.add("port_pipe_resonance_hz", model::firstPipeResonance(*box.port, length));
    }
    if (rearPort) {
      const model::Chamber& rear = m.speaker->box().rear;
      const double length = model::portLengthForTuning(*rear.port, rear.volume, rear.tuning);
      out.add("rear_port_length_cm", length * 100);
    }
    if (limits) out.add("port_speed_limit_ms", m.portSpeedLimit);
    const std::vector<model::SystemPoint> points =
        m.speaker->sweep(logSpacedFrequencies(range.from_hz, range.to_hz, range.points), chain);
    for (const model::SystemPoint& p : points) {
      std::vector<Figure> row = {p.frequency, model::splDb(p), p.phaseDeg};
      if (o.delay) row.push_back(p.groupDelay * 1000);
      if (piston) {
        row.insert(row.end(), {model::excursionPeak(p) * 1000, model::excursionPeakToPeak(p) * 1000,
                               model::coneVelocityPeak(p)});
      }
      if (port) row.push_back(model::portAirSpeedPeak(*m.speaker, p));
      if (rearPort) row.push_back(model::rearPortAirSpeedPeak(*m.speaker, p));
      if (radiator && piston) {
        const std::optional<double> x = model::radiatorExcursionPeak(*m.speaker, p);
        row.push_back(x ? Figure(*x * 1000) : Figure{});
      }
      if (limits) {
        const model::MaxOutput max = model::maxOutput(*m.speaker, chain, p, m.portSpeedLimit);
        row.insert(row.end(),
                   {max.splDb, max.excursionPower, max.thermalPower, max.portSpeedPower});
        if (radiatorLimit) row.push_back(max.radiatorPower);
        holding.emplace_back(model::limitName(max.limit));
      }
      table.rows.push_back(std::move(row));
    }
  }
  if (frd) {
    writeMeasurement(
        table,
        {"SONAVENT response: " + design.designType + arrangementSuffix(design) + ", " +
             m.driveText + (o.filters.empty() ? "" : ", through " + filtersText(o.filters)),
         "Hz dB Deg"},
        context.console.out);
    return reportFailures(context, "response", steps);
  }
  if (o.output.chosen() != Format::Text) {
    out.table = std::move(table);
    return finish(context, "response", out, o.output, steps);
  }
  out.text.emplace_back();
  out.text.push_back("SPL at " + m.driveText);
  const size_t head = out.text.size();
  addColumns(out.text, columns, table.rows);
  if (limits) {
    out.text[head] += "  LIMIT";
    for (size_t i = 0; i < holding.size() && head + 1 + i < out.text.size(); ++i) {
      out.text[head + 1 + i] += "  " + holding[i];
    }
  }
  out.table = std::move(table);
  return finish(context, "response", out, o.output, steps);
}

// The step or impulse response of the design and its chain over --duration.
// modelOnly: a box only the physical model designs, whose options then count.
int runTimeResponse(Context& context, ResponseOptions& o, const DesignOptions& given,
                    bool modelOnly) {
  if (o.format == "frd") throw UsageError("--format frd: not with --time");
  if (const CLI::Option* model = givenModelOption(o.model); model && !modelOnly) {
    throw UsageError(model->get_name() + ": not with --time (it is one of the physical model's)");
  }
  o.output.format = o.format;
  if (o.spl || o.phase || o.delay || o.range.given() || o.resolution_option->count() > 0) {
    throw UsageError(
        "--time: not with --spl, --phase, --group-delay, --resolution, --from, --to or --points");
  }
  const double duration_ms =
      o.duration.empty() ? 50 : readNumber("--duration", o.duration, kDurationMs);
  const model::ChainResponse filters(readFilters(o.filters));
  const TimeShape shape = o.time == "step" ? TimeShape::Step : TimeShape::Impulse;
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  Output out;
  describeDesign(design, o.output.metric, out);
  describeFilters(o.filters, out);
  out.add("time", o.time);
  out.add("duration_ms", duration_ms);
  out.add("sample_rate_hz", kTimeSampleRate);
  const std::string valueColumn = shape == TimeShape::Step ? "step" : "impulse_per_s";
  Table table{"response", {"ms", valueColumn}, {}};
  std::function<std::complex<double>(double)> response;
  std::optional<ModelDesign> m;
  std::optional<ResponseModel> model;
  if (modelOnly) {
    m = modelDesign(design, o.model, false);
    if (m->speaker) response = [&](double f) { return relativeResponse(*m->speaker, filters, f); };
  } else if (design.complete()) {
    model = responseModel(design, steps);
    if (model) response = [&](double f) { return relativeResponse(*model, filters, f); };
  }
  if (response) {
    const TimeResponse r = timeResponse(response, duration_ms / 1000, shape);
    for (size_t i = 0; i < r.values.size(); ++i) {
      table.rows.push_back({static_cast<double>(i) * 1000 / r.sampleRate, r.values[i]});
    }
  }
  if (o.output.chosen() == Format::Text) {
    out.text.emplace_back();
    addColumns(out.text,
               {{"TIME (ms)", "#####.###"},
                {shape == TimeShape::Step ? "STEP" : "IMPULSE (1/s)",
                 shape == TimeShape::Step ? "###.######" : "#########.##"}},
               table.rows);
  }
  out.table = std::move(table);
  return finish(context, "response", out, o.output, steps);
}

int runResponse(Context& context, ResponseOptions& o, const DesignOptions& given) {
  // A box only the model designs has only the model's response.
  const bool modelOnly = given.box != ModelBox::None;
  if (!o.time.empty()) return runTimeResponse(context, o, given, modelOnly);
  if (o.duration_option->count() > 0) throw UsageError("--duration: only with --time");
  if (o.spl || o.format == "frd" || modelOnly) return runSplResponse(context, o, given);
  // The relative response: the physical model's options would change nothing.
  if (const CLI::Option* model = givenModelOption(o.model)) {
    throw UsageError(model->get_name() + ": only with --spl or --format frd (the physical model)");
  }
  o.output.format = o.format;
  const bool ranged = o.range.given();
  if (ranged && o.resolution_option->count() > 0) {
    throw UsageError(
        "--resolution: not with --from, --to or --points (their points are spaced "
        "on a logarithmic axis)");
  }
  const int resolution =
      o.resolution.empty() ? 2 : readInteger("--resolution", o.resolution, 1, 20);
  const FrequencyRange range = ranged ? readRange(o.range) : FrequencyRange{};
  const model::FilterChain chain = readFilters(o.filters);
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  Output out;
  describeDesign(design, o.output.metric, out);
  describeFilters(o.filters, out);
  if (ranged) {
    out.add("from_hz", range.from_hz);
    out.add("to_hz", range.to_hz);
    out.add("points", static_cast<double>(range.points));
  } else {
    out.add("resolution_hz", static_cast<double>(resolution));
  }
  Table table{"response", {"hz", "db"}, {}};
  if (o.phase) table.columns.emplace_back("phase_deg");
  if (o.delay) table.columns.emplace_back("group_delay_ms");
  // The screens' table holds its levels to -40 to 10 dB: each point says
  // whether its level was held (1) or is the curve's own (0).
  if (!ranged) table.columns.emplace_back("clamped");
  Steps unclamped;  // its failures are the table's own, told once there

  // A design with figures left uncomputed has no curve of its own, as on the screen.
  const std::optional<ResponseModel> model =
      design.complete() ? responseModel(design, steps) : std::nullopt;
  if (model) {
    std::vector<double> frequencies;
    if (ranged) {
      frequencies = logSpacedFrequencies(range.from_hz, range.to_hz, range.points);
    } else {
      for (int f : responseGrid(resolution)) frequencies.push_back(f);
    }
    const model::ChainResponse filters(chain);
    for (double f : frequencies) {
      // Outside the screens' table the level is not clamped.
      std::vector<Figure> row = {
          f, ranged ? levelAt(*model, f, steps) : tableLevelAt(*model, static_cast<int>(f), steps)};
      if (o.phase) row.push_back(phaseAt(*model, f, steps));
      if (o.delay) row.push_back(groupDelayAt(*model, f, steps));
      // Whether the table held the level, before a chain changes it.
      Figure held;
      if (!ranged) {
        const Figure own = levelAt(*model, f, unclamped);
        held = own && row[1] ? Figure(*own == *row[1] ? 0 : 1) : Figure{};
      }
      if (!filters.empty()) {
        const model::ChainPoint c = filters.at(f);
        addTo(row[1], 20 * std::log10(std::abs(c.gain)));
        if (o.phase) addTo(row[2], c.phaseRad * 180 / std::numbers::pi);
        if (o.delay) addTo(row.back(), c.groupDelay * 1000);
      }
      if (!ranged) row.push_back(held);
      table.rows.push_back(std::move(row));
    }
  }

  // The text form only where it is written: built for JSON or CSV it was most of their time.
  if (o.output.chosen() != Format::Text) {
    out.table = std::move(table);
    return finish(context, "response", out, o.output, steps);
  }
  out.text.emplace_back();
  if (!ranged && !o.phase && !o.delay) {
    out.text.push_back("    FREQ                RESPONSE (dB)");
    for (const std::vector<Figure>& row : table.rows) {
      out.text.push_back(masked(masked("    ###", row[0]) + "                    ###.##", row[1]));
    }
  } else {
    std::vector<TextColumn> columns = {{"FREQ", ranged ? "#####.##" : "#####"},
                                       {"RESPONSE (dB)", "####.##"}};
    if (o.phase) columns.push_back({"PHASE (deg)", "####.#"});
    if (o.delay) columns.push_back({"GROUP DELAY (ms)", "#####.##"});
    addColumns(out.text, columns, table.rows);
  }
  out.table = std::move(table);
  return finish(context, "response", out, o.output, steps);
}

}  // namespace

void addResponseCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<ResponseOptions>();
  CLI::App* c = app.add_subcommand("response",
                                   "the response table of a design (sealed, ported, radiator, "
                                   "bandpass4 or bandpass6 and its options)");
  o->resolution_option = addNumber(*c, "--resolution", o->resolution,
                                   "the plot resolution of the table (1 to 20 hertz, default 2)");
  addRangeOptions(*c, o->range, true);
  c->add_flag("--phase", o->phase, "each point's phase in degrees, unwrapped");
  c->add_flag("--group-delay", o->delay, "each point's group delay in milliseconds");
  c->add_flag("--spl", o->spl,
              "the sound pressure level at the drive and distance, with its phase, from the "
              "physical model (needs --re, and --qes or --qms)");
  addModelDriverOptions(*c, o->model);
  addModelBoxOptions(*c, o->model);
  addDriveOptions(*c, o->model, DriveBy::VoltageOrPower);
  addFilterOption(*c, o->filters);
  c->add_option("--time", o->time,
                "step or impulse: the response in time of the relative response and the chain")
      ->check(CLI::IsMember({"step", "impulse"}));
  o->duration_option = addNumber(*c, "--duration", o->duration,
                                 "with --time: milliseconds from the start (default 50)");
  c->add_option("--format", o->format,
                "text (default), json, csv or frd (frequency, SPL, phase: as --spl)")
      ->check(CLI::IsMember({"text", "json", "csv", "frd"}));
  c->add_flag("--metric", o->output.metric,
              "volumes in litres and lengths in centimetres in the text form");
  addDesignWords(
      *c, o->design, run,
      [&context, o](const DesignOptions& given) { return runResponse(context, *o, given); }, true);
}

}  // namespace sv::cli
