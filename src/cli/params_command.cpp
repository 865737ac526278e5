#include <cstdio>

#include "cli/analysis.h"
#include "cli/context.h"
#include "cli/measurement_input.h"
#include "cli/model_input.h"
#include "cli/values.h"
#include "core/number_format.h"
#include "driver/parameter_steps.h"
#include "model/air.h"

// params: the driver parameter calculator, or the parameters fitted to a
// measured impedance curve (--zma).

namespace sv::cli {

namespace {

struct ParamsOptions {
  std::string name, re, fs, impedance, lower, upper, box_volume, box_resonance;
  // The calculator's entries, which a fit finds for itself.
  std::vector<CLI::Option*> entries;
  // The fit: one curve in free air, and a second one with a mass on the cone
  // or in a closed test box.
  std::vector<std::string> zma;
  std::string coil = "plain", from, to, added_mass, sd, diameter, test_box;
  std::vector<CLI::Option*> fit_options;
  OutputOptions output;
};

constexpr NumberRule kBandEnd{0.1f, 1000000.0f, Unit::Hertz, false};
constexpr NumberRule kAddedMass{0.01f, 100000.0f, Unit::None, false};  // grams
constexpr NumberRule kTestBox{0.001f, 999.0f, Unit::CubicFeet, false};

// An uncertainty as the text shows it: two significant figures.
std::string plusMinus(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "  +/- %.2g", value);
  return text;
}

void addWithUncertainty(Output& out, const std::string& key, double value, double uncertainty) {
  out.add(key, value);
  out.add(key + "_uncertainty", uncertainty);
}

// The parameters fitted to the curve, and Vas where a second curve gives it.
int runFit(Context& context, const ParamsOptions& o) {
  for (const CLI::Option* option : o.entries) {
    if (given(option)) {
      throw UsageError(option->get_name() + ": not with --zma (the fit finds it from the curve)");
    }
  }
  if (o.zma.size() > 2) {
    throw UsageError(
        "--zma: one curve in free air, and at most one more (with --added-mass or "
        "--test-box)");
  }
  const bool mass = !o.added_mass.empty(), box = !o.test_box.empty();
  if (mass && box) throw UsageError("--added-mass: not with --test-box (one second curve)");
  if (o.zma.size() == 2 && !mass && !box) {
    throw UsageError(
        "--zma: the second curve needs --added-mass (with --cone-diameter or --sd) "
        "or --test-box");
  }
  if ((mass || box) && o.zma.size() < 2) {
    throw UsageError(std::string(mass ? "--added-mass" : "--test-box") +
                     ": the second curve is not given (a second --zma FILE)");
  }
  std::optional<double> sd = readPistonArea(o.sd, o.diameter);
  if (sd && !mass)
    throw UsageError(std::string(o.sd.empty() ? "--cone-diameter" : "--sd") +
                     ": only with --added-mass");
  if (mass && !sd)
    throw UsageError("--added-mass: the cone's area is needed (--cone-diameter or --sd)");
  const double added_g = mass ? readNumber("--added-mass", o.added_mass, kAddedMass) : 0;
  const double vb_ft3 = box ? readNumber("--test-box", o.test_box, kTestBox) : 0;
  const double from = o.from.empty() ? 0 : readNumber("--from", o.from, kBandEnd);
  const double to = o.to.empty() ? kBandEnd.maximum : readNumber("--to", o.to, kBandEnd);
  if (!(from < to)) {
    throw UsageError("--from " + hertzText(from) + " is not below --to " + hertzText(to) +
                     " hertz");
  }
  const model::CoilModel coil = coilOf(o.coil);
  Files& files = context.machine.platform().files;
  const model::ImpedanceCurve curve = readImpedanceFile(o.zma[0], files);
  std::optional<model::ImpedanceCurve> second;
  if (o.zma.size() == 2) second = readImpedanceFile(o.zma[1], files);
  const model::ImpedanceFit fit = fitImpedanceFile(o.zma[0], curve, from, to, coil);

  using model::kFitRe, model::kFitFs, model::kFitQms, model::kFitQes, model::kFitLe, model::kFitR2;
  const auto& v = fit.value;
  const auto& u = fit.uncertainty;
  Output out;
  out.add("name", o.name);
  out.add("zma", o.zma[0]);
  out.add("coil", std::string(coilName(coil)));
  out.add("points", static_cast<double>(fit.points));
  out.add("from_hz", fit.from_hz);
  out.add("to_hz", fit.to_hz);
  out.add("residual_pct", fit.residualRms * 100);
  addWithUncertainty(out, "re_ohm", v[kFitRe], u[kFitRe]);
  addWithUncertainty(out, "fs_hz", v[kFitFs], u[kFitFs]);
  addWithUncertainty(out, "qms", v[kFitQms], u[kFitQms]);
  addWithUncertainty(out, "qes", v[kFitQes], u[kFitQes]);
  addWithUncertainty(out, "qts", fit.qts, fit.qtsUncertainty);
  addWithUncertainty(out, "le_mh", v[kFitLe] * 1000, u[kFitLe] * 1000);
  const bool unseen = model::lossesUnseen(fit);
  if (coil == model::CoilModel::Lossy && unseen) {
    out.add("r2_ohm", Figure{});
    out.add("r2_ohm_uncertainty", Figure{});
  } else if (coil == model::CoilModel::Lossy) {
    addWithUncertainty(out, "r2_ohm", v[kFitR2], u[kFitR2]);
  }

  if (!o.name.empty()) out.text.push_back(o.name);
  out.text.push_back("Fitted to " + o.zma[0] + ": " + std::to_string(fit.points) + " points from " +
                     hertzText(fit.from_hz) + " to " + hertzText(fit.to_hz) + " hertz, " +
                     (curve.has_phase ? "magnitude and phase" : "magnitude") + ", " +
                     coilName(coil) + " coil");
  out.text.push_back(masked("Voice coil resistance = ##.### ohms", v[kFitRe]) +
                     plusMinus(u[kFitRe]));
  out.text.push_back(masked("Free air resonance    = ###.## hertz", v[kFitFs]) +
                     plusMinus(u[kFitFs]));
  out.text.push_back(masked("Qms (mechanical)      = #.####", v[kFitQms]) + plusMinus(u[kFitQms]));
  out.text.push_back(masked("Qes (electrical)      = #.####", v[kFitQes]) + plusMinus(u[kFitQes]));
  out.text.push_back(masked("Qts (total)           = #.####", fit.qts) +
                     plusMinus(fit.qtsUncertainty));
  out.text.push_back(masked("Le (inductance)       = #.### mH", v[kFitLe] * 1000) +
                     plusMinus(u[kFitLe] * 1000));
  if (coil == model::CoilModel::Lossy) {
    out.text.push_back(unseen ? "R2 (coil losses)      = none in the band (a plain coil fits)"
                              : masked("R2 (coil losses)      = ###.## ohms", v[kFitR2]) +
                                    plusMinus(u[kFitR2]));
  }
  out.text.push_back(masked("Residual (rms)        = #.### %", fit.residualRms * 100));

  if (second) {
    const model::ImpedanceFit other = fitImpedanceFile(o.zma[1], *second, from, to, coil);
    model::VasEstimate vas;
    try {
      vas = mass ? model::vasFromAddedMass(fit, other, added_g / 1000, *sd)
                 : model::vasFromTestBox(fit, other, vb_ft3 * model::kCubicMetresPerCubicFoot);
    } catch (const model::ModelError& e) {
      throw FileFailure{o.zma[1], 0, {e.what()}};
    }
    out.add("second_zma", o.zma[1]);
    out.add("second_points", static_cast<double>(other.points));
    out.add("second_residual_pct", other.residualRms * 100);
    if (mass) {
      out.addEntered("added_mass_g", added_g);
      out.add("sd_cm2", *sd * 10000);
    } else {
      out.addEntered("test_box_ft3", vb_ft3);
    }
    addWithUncertainty(out, "second_fs_hz", other.value[kFitFs], other.uncertainty[kFitFs]);
    addWithUncertainty(out, "second_qes", other.value[kFitQes], other.uncertainty[kFitQes]);
    if (mass) out.add("mms_g", vas.mms * 1000);
    const double ft3 = vas.vas / model::kCubicMetresPerCubicFoot;
    const double ft3_uncertainty = vas.uncertainty / model::kCubicMetresPerCubicFoot;
    addWithUncertainty(out, "vas_ft3", ft3, ft3_uncertainty);
    addWithUncertainty(out, "vas_l", vas.vas * 1000, vas.uncertainty * 1000);

    out.text.push_back(
        (mass ? "With " + formatShort(added_g) + " g added (" : "In the test box (") + o.zma[1] +
        "): " + std::to_string(other.points) + " points" +
        masked(", residual #.### %", other.residualRms * 100));
    out.text.push_back(masked(mass ? "Resonance with mass   = ###.## hertz"
                                   : "Resonance in the box  = ###.## hertz",
                              other.value[kFitFs]) +
                       plusMinus(other.uncertainty[kFitFs]));
    if (mass) {
      out.text.push_back(masked("Moving mass (Mms)     = ###.## g", vas.mms * 1000));
    } else {
      out.text.push_back(masked("Qes in the box        = #.####", other.value[kFitQes]) +
                         plusMinus(other.uncertainty[kFitQes]));
    }
    out.text.push_back(o.output.metric
                           ? masked("Vas (compliance)      =###.## liters", vas.vas * 1000) +
                                 plusMinus(vas.uncertainty * 1000)
                           : masked("Vas (compliance)      = ##.## cubic feet", ft3) +
                                 plusMinus(ft3_uncertainty));
  }
  return finish(context, "params", out, o.output, Steps{});
}

// The measurements in the order the screen asks for them, with its ranges.
int runParams(Context& context, const ParamsOptions& o) {
  if (!o.zma.empty()) return runFit(context, o);
  for (const CLI::Option* option : o.fit_options) {
    if (given(option)) throw UsageError(option->get_name() + ": only with --zma");
  }
  const double re = readNumber("--re", o.re, {0.001f, 10000.0f, Unit::Ohms});
  const double fs = readNumber("--fs", o.fs, {1.0f, 999.0f, Unit::Hertz});
  const double z = readNumber("--impedance-at-fs", o.impedance, {0.01f, 999.0f, Unit::Ohms});
  const double f1 = readNumber("--lower-frequency", o.lower, {1.0f, 999.0f, Unit::Hertz});
  const double f2 = readNumber("--upper-frequency", o.upper, {1.0f, 999.0f, Unit::Hertz});
  const double vb = readNumber("--test-box-volume", o.box_volume, {0.01f, 999.0f, Unit::CubicFeet});
  const double fc =
      readNumber("--box-resonance", o.box_resonance, {static_cast<float>(fs), 999.0f, Unit::Hertz});

  Steps steps;
  const ImpedanceFigures impedance = impedanceSteps(re, z, steps);
  DriverRecord driver;
  driver.fs = fs;
  const QualityFigures q = qualitySteps(driver, impedance.r0.value_or(0), f1, f2, steps);
  const Figure &band_edge = impedance.bandEdge, &qms = q.qms, &qts = q.qts;
  // Qes is computed from Qms, taken as 0 when its step failed: no figure then.
  const Figure qes = qms ? q.qes : Figure{};
  const Figure vas = complianceStep(fc, fs, vb, steps);

  Output out;
  out.add("name", o.name);
  out.addEntered("re_ohm", re);
  out.addEntered("fs_hz", fs);
  out.addEntered("impedance_at_fs_ohm", z);
  out.addEntered("lower_frequency_hz", f1);
  out.addEntered("upper_frequency_hz", f2);
  out.addEntered("test_box_volume_ft3", vb);
  out.addEntered("box_resonance_hz", fc);
  out.add("band_edge_impedance_ohm", band_edge);
  out.add("qms", qms);
  out.add("qes", qes);
  out.add("qts", qts);
  out.add("vas_ft3", vas);
  out.add("vas_l", inLitres(vas));
  if (!o.name.empty()) out.text.push_back(o.name);
  out.text.push_back(masked("Voice coil resistance = ##.## ohms", re));
  out.text.push_back(masked("Free air resonance    = ##.## hertz", fs));
  out.text.push_back(masked("Qms (mechanical)      = #.####", qms));
  out.text.push_back(masked("Qes (electrical)      = #.####", q.qes));  // as the screen shows it
  out.text.push_back(masked("Qts (total)           = #.####", qts));
  out.text.push_back(o.output.metric ? masked("Vas (compliance)      =###.## liters", inLitres(vas))
                                     : masked("Vas (compliance)      = ##.## cubic feet", vas));
  return finish(context, "params", out, o.output, steps);
}

}  // namespace

void addParamsCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<ParamsOptions>();
  CLI::App* c = app.add_subcommand(
      "params",
      "the driver parameter calculator: Qms, Qes, Qts and Vas from impedance measurements");
  c->add_option("--name", o->name, "the driver's name")->type_name("TEXT");
  o->entries = {
      addNumber(*c, "--re", o->re, "voice coil resistance (0.001 to 10000 ohms)"),
      addNumber(*c, "--fs", o->fs, "free air resonance (1 to 999 hertz)"),
      addNumber(*c, "--impedance-at-fs", o->impedance, "Z in ohms at Fs (0.01 to 999 ohms)"),
      addNumber(*c, "--lower-frequency", o->lower,
                "the frequency below Fs where Z has fallen to the geometric mean of Re and Z at "
                "Fs (1 to 999 hertz)"),
      addNumber(*c, "--upper-frequency", o->upper, "the same frequency above Fs (1 to 999 hertz)"),
      addNumber(*c, "--test-box-volume", o->box_volume,
                "test box volume (0.01 to 999 cubic feet, or litres: 28L)"),
      addNumber(*c, "--box-resonance", o->box_resonance,
                "resonance of the driver in the box (Fs to 999 hertz)"),
  };
  c->add_option("--zma", o->zma,
                "instead of the entries: fit Re, Fs, Qms, Qes and Le to the impedance curve "
                "measured in free air (a ZMA file); a second --zma FILE, measured with "
                "--added-mass or in --test-box, gives Vas")
      ->type_name("FILE")
      ->allow_extra_args(false);
  CLI::Option* coil = addCoilOption(*c, o->coil);
  o->fit_options = {
      coil,
      addNumber(*c, "--from", o->from,
                "the fit's lowest frequency (0.1 to 1000000 hertz, default the curve's first)"),
      addNumber(*c, "--to", o->to,
                "the fit's highest frequency (0.1 to 1000000 hertz, default the curve's last)"),
      addNumber(*c, "--added-mass", o->added_mass,
                "the mass on the cone for the second curve (0.01 to 100000 grams)"),
      addNumber(*c, "--test-box", o->test_box,
                "the closed test box of the second curve (0.001 to 999 cubic feet, or litres: "
                "28L)"),
  };
  addPistonOptions(*c, o->sd, o->diameter);
  o->fit_options.push_back(c->get_option("--sd"));
  o->fit_options.push_back(c->get_option("--cone-diameter"));
  addOutputOptions(*c, o->output);
  c->callback([&context, &run, o] { run = [&context, o] { return runParams(context, *o); }; });
}

}  // namespace sv::cli
