#include "cli/context.h"
#include "cli/values.h"
#include "core/number_format.h"
#include "core/program.h"
#include "utilities/crossover.h"
#include "utilities/crossover_steps.h"

// crossover: the second-order all-pass crossover designer.

namespace sv::cli {

namespace {

struct CrossoverOptions {
  std::string ways, woofer, tweeter, midrange, woofer_crossover, tweeter_crossover;
  CLI::Option* midrange_option = nullptr;
  CLI::Option* tweeter_crossover_option = nullptr;
  OutputOptions output;
};

constexpr NumberRule kImpedance{0.01f, 999.0f, Unit::Ohms};
constexpr NumberRule kFrequency{5.0f, 20000.0f, Unit::Hertz};

Figure uF(const Figure& farads) {
  return farads ? Figure(microfarads(*farads)) : Figure();
}
Figure mH(const Figure& henries) {
  return henries ? Figure(millihenries(*henries)) : Figure();
}

// A result row of two components: each field blank when its figure is not there.
std::string row(const std::string& first_mask, const Figure& first, const std::string& second_mask,
                const Figure& second) {
  return masked(first_mask, first) + masked(second_mask, second);
}

int runCrossover(Context& context, const CrossoverOptions& o) {
  const double ways = readNumber("--ways", o.ways, {2.0f, 3.0f, Unit::None});
  const double zw = readNumber("--woofer-impedance", o.woofer, kImpedance);
  const double zt = readNumber("--tweeter-impedance", o.tweeter, kImpedance);
  // The screen asks the midrange and the second frequency only for exactly 3
  // ways, and runs the three-way design for any number but 2.
  const bool two_way = ways == 2;
  if (two_way) {
    for (const CLI::Option* extra : {o.midrange_option, o.tweeter_crossover_option}) {
      if (extra->count() > 0) {
        throw UsageError(extra->get_name() + ": a two-way design has no midrange (--ways 3)");
      }
    }
  }
  const double zm = two_way ? 0 : readNumber("--midrange-impedance", o.midrange, kImpedance);
  const double fw = readNumber("--woofer-crossover", o.woofer_crossover, kFrequency);
  const double ft =
      two_way ? 0 : readNumber("--tweeter-crossover", o.tweeter_crossover, kFrequency);
  // The midrange's band needs the tweeter's frequency above twice the
  // woofer's: refused here, before a step fails on it.
  if (!two_way && !(ft / fw > 2)) {
    throw UsageError("--tweeter-crossover " + formatShort(ft) +
                     ": must be more than twice --woofer-crossover (" + formatShort(fw) +
                     " hertz), or the midrange has no band");
  }

  Program program(context.machine.platform());
  applyStartUpValues(program);
  const CrossoverInputs in{ways, zw, zt, zm, fw, ft};
  Steps steps;
  CrossoverComponents c =
      two_way ? twoWayCrossover(in, program.pi, steps) : threeWayCrossover(in, program.pi, steps);
  // A working figure that failed is taken as 0 by the steps after it: what
  // they give is no component, so none is written.
  // (The components' own steps are named after their place, "woofer Z2".)
  for (const Steps::Failure& f : steps.failures()) {
    if (!f.figure.ends_with("Z1") && !f.figure.ends_with("Z2")) c = CrossoverComponents{};
  }

  Output out;
  out.addEntered("ways", ways);
  out.addEntered("woofer_impedance_ohm", zw);
  out.addEntered("tweeter_impedance_ohm", zt);
  if (!two_way) out.addEntered("midrange_impedance_ohm", zm);
  out.addEntered("woofer_crossover_hz", fw);
  if (!two_way) out.addEntered("tweeter_crossover_hz", ft);
  out.add("tweeter_series_uf", uF(c.ct));
  out.add("tweeter_shunt_mh", mH(c.lt));
  if (!two_way) {
    out.add("midrange_stage1_series_uf", uF(c.c1));
    out.add("midrange_stage1_shunt_mh", mH(c.l1));
    out.add("midrange_stage2_series_mh", mH(c.l2));
    out.add("midrange_stage2_shunt_uf", uF(c.c2));
  }
  out.add("woofer_series_mh", mH(c.lw));
  out.add("woofer_shunt_uf", uF(c.cw));

  std::vector<std::string>& text = out.text;
  text.push_back(row("For the tweeter Z1=###.## uF and ", uF(c.ct), "Z2=###.## mH", mH(c.lt)));
  if (!two_way) {
    text.push_back("For the midrange two stages are required:");
    text.push_back(row("Stage 1  Z1=###.## uF and ", uF(c.c1), "Z2=###.## mH", mH(c.l1)));
    text.push_back(row("Stage 2  Z1=###.## mH and ", mH(c.l2), "Z2=###.## uF", uF(c.c2)));
  }
  text.push_back(row("For the woofer Z1=###.## mH and ", mH(c.lw), "Z2=###.## uF", uF(c.cw)));
  text.push_back(two_way ? "Be sure to reverse the polarity of the tweeter!"
                         : "Be sure to reverse the polarity of the midrange!");
  return finish(context, "crossover", out, o.output, steps);
}

}  // namespace

void addCrossoverCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<CrossoverOptions>();
  CLI::App* c =
      app.add_subcommand("crossover", "the second order all pass crossover (APC) designer");
  addNumber(*c, "--ways", o->ways, "two (2) or three (3) way design");
  addNumber(*c, "--woofer-impedance", o->woofer, "woofer impedance (0.01 to 999 ohms)");
  addNumber(*c, "--tweeter-impedance", o->tweeter, "tweeter impedance (0.01 to 999 ohms)");
  o->midrange_option = addNumber(*c, "--midrange-impedance", o->midrange,
                                 "midrange impedance, three-way (0.01 to 999 ohms)");
  addNumber(*c, "--woofer-crossover", o->woofer_crossover,
            "woofer crossover frequency, the only one of a two-way design (5 to 20000 hertz)");
  o->tweeter_crossover_option = addNumber(*c, "--tweeter-crossover", o->tweeter_crossover,
                                          "tweeter crossover frequency, three-way (5 to 20000 "
                                          "hertz)");
  addFormatOption(*c, o->output);  // ohms, hertz and parts: no other unit
  c->callback([&context, &run, o] { run = [&context, o] { return runCrossover(context, *o); }; });
}

}  // namespace sv::cli
