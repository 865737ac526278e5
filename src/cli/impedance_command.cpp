#include "cli/analysis.h"
#include "cli/design_input.h"
#include "cli/design_options.h"
#include "cli/design_output.h"
#include "cli/model_input.h"
#include "cli/values.h"

// impedance: the electrical impedance of a design at its terminals, from the
// physical model, as a table, JSON, CSV or a ZMA file for crossover tools.

namespace sv::cli {

namespace {

struct ImpedanceOptions {
  DesignChoice design;
  ModelOptions model;
  RangeOptions range;
  OutputOptions output;
  std::string format;
};

int runImpedance(Context& context, ImpedanceOptions& o, const DesignOptions& given) {
  const bool zma = o.format == "zma";
  o.output.format = zma ? "text" : o.format;
  const FrequencyRange range = readRange(o.range);
  Steps steps;
  const Design design = computeDesign(given, context.machine.platform().files, steps);
  const ModelDesign m = modelDesign(design, o.model, true);
  Output out;
  describeDesign(design, o.output.metric, out);
  Table table{"impedance", {"hz", "ohm", "deg"}, {}};
  if (m.speaker) {
    const model::DriverParameters& d = m.each;
    out.addEntered("re_ohm", d.re);
    out.add("le_mh", d.le * 1000);
    if (!model::single(design.arrangement)) {
      // What the terminals see: the network of all the coils.
      out.add("equivalent_re_ohm", m.speaker->driver().re);
      out.add("equivalent_le_mh", m.speaker->driver().le * 1000);
    }
    out.addEntered("qes", d.qes);
    out.add("qms", d.qms);
    out.add("ql", m.speaker->box().ql);
    out.add("qa", m.speaker->box().qa);
    out.add("qp", m.speaker->box().qp);
    for (const model::SystemPoint& p :
         m.speaker->solve(logSpacedFrequencies(range.from_hz, range.to_hz, range.points))) {
      table.rows.push_back({p.frequency, model::impedanceOhms(p), model::impedancePhaseDeg(p)});
    }
  }
  // An infinite Q is no loss: JSON has no infinity, so it is null.
  for (Field& f : out.fields) {
    if (auto* figure = std::get_if<Figure>(&f.value); figure && *figure && std::isinf(**figure)) {
      *figure = std::nullopt;
    }
  }
  if (zma) {
    writeMeasurement(
        table,
        {"SONAVENT impedance: " + design.designType + ", Fs " + hertzText(design.driver.fs) +
             " Hz, Qts " + hertzText(design.driver.qts) + arrangementSuffix(design),
         "Hz Ohm Deg"},
        context.console.out);
    return reportFailures(context, "impedance", steps);
  }
  out.table = std::move(table);
  if (o.output.chosen() == Format::Text) {
    out.text.emplace_back();
    addColumns(out.text,
               {{"FREQ", "#####.##"}, {"IMPEDANCE (ohm)", "#####.##"}, {"PHASE (deg)", "####.#"}},
               out.table->rows);
  }
  return finish(context, "impedance", out, o.output, steps);
}

}  // namespace

void addImpedanceCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<ImpedanceOptions>();
  CLI::App* c = app.add_subcommand("impedance",
                                   "the electrical impedance of a design from the physical model "
                                   "(sealed, ported, radiator, bandpass4 or bandpass6 "
                                   "and its options)");
  // The impedance does not depend on the cone's area, the limits or the port's size.
  addModelDriverOptions(*c, o->model, ModelUse::Impedance);
  addModelBoxOptions(*c, o->model, ModelUse::Impedance);
  addRangeOptions(*c, o->range, true);
  c->add_option("--format", o->format, "text (default), json, csv or zma")
      ->check(CLI::IsMember({"text", "json", "csv", "zma"}));
  c->add_flag("--metric", o->output.metric,
              "volumes in litres and lengths in centimetres in the text form");
  addDesignWords(
      *c, o->design, run,
      [&context, o](const DesignOptions& given) { return runImpedance(context, *o, given); }, true);
}

}  // namespace sv::cli
