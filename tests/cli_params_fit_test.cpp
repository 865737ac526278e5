#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_line_run.h"
#include "support/measured_impedance.h"

// params --zma: the parameters fitted to measured curves on the command line,
// Vas from the second curve by either method, the ZMA files the program
// writes read back, and the files and options refused; plot --measured.

namespace sv {
namespace {

using nlohmann::json;
using test::runCli;

struct ParamsFit : test::InFreshDirectory {
  static void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
};

double relativeError(double got, double want) {
  return std::fabs(got / want - 1);
}

TEST_F(ParamsFit, VasFromAnAddedMassAndFromATestBox) {
  const model::DriverParameters d = test::fittedWoofer();
  test::Noise noise;
  write("free.zma", test::zmaText(test::measuredImpedance(model::Loudspeaker(d, model::freeAir()),
                                                          true, noise)));
  model::DriverCircuit heavier = model::circuitOf(d);
  heavier.mms += 0.025;
  write("mass.zma",
        test::zmaText(test::measuredImpedance(
            model::Loudspeaker(model::parametersOf(heavier), model::freeAir()), true, noise)));
  write("box.zma", test::zmaText(test::measuredImpedance(
                       model::Loudspeaker(d, model::sealedBox(0.025)), true, noise)));
  const struct {
    const char* what;
    std::vector<std::string> second;
  } methods[] = {
      {"added mass", {"--zma", "mass.zma", "--added-mass", "25", "--cone-diameter", "16.5cm"}},
      {"test box", {"--zma", "box.zma", "--test-box", "25L"}},
  };
  std::vector<double> vas_l;
  for (const auto& m : methods) {
    SCOPED_TRACE(m.what);
    std::vector<std::string> args = {"params", "--zma", "free.zma"};
    args.insert(args.end(), m.second.begin(), m.second.end());
    const json j = test::runCliJson(args);
    ASSERT_TRUE(j.contains("vas_l"));
    EXPECT_LT(relativeError(j["re_ohm"], d.re), 0.005);
    EXPECT_LT(relativeError(j["fs_hz"], d.fs), 0.005);
    EXPECT_LT(relativeError(j["qms"], d.qms), 0.005);
    EXPECT_LT(relativeError(j["qes"], d.qes), 0.005);
    EXPECT_LT(relativeError(j["le_mh"], d.le * 1000), 0.02);
    EXPECT_LT(relativeError(j["vas_l"], d.vas * 1000), 0.02);
    EXPECT_NEAR(j["vas_ft3"].get<double>() * 28.316846592, j["vas_l"].get<double>(), 1e-9);
    EXPECT_NEAR(j["residual_pct"], 1.0, 0.15);
    EXPECT_GT(j["fs_hz_uncertainty"], 0);
    vas_l.push_back(j["vas_l"]);
  }
  EXPECT_LT(relativeError(vas_l[0], vas_l[1]), 0.02);
}

// The program's own ZMA of a sealed box, read back and fitted: the driver in
// a lossless box is a driver of Fc = Fs Qtc / Qts and Qtc, in closed form.
TEST_F(ParamsFit, ReadsBackTheImpedanceThatTheProgramWrites) {
  const test::CliResult zma =
      runCli({"impedance", "sealed", "--fs", "25",   "--qts",    ".35", "--vas",    "4",
              "--qtc",     ".707",   "--re", "6",    "--qes",    ".4",  "--le",     "0.5",
              "--from",    "5",      "--to", "2000", "--points", "300", "--format", "zma"});
  ASSERT_EQ(zma.status, 0) << zma.err;
  write("sealed.zma", zma.out);
  const json j = test::runCliJson({"params", "--zma", "sealed.zma"});
  EXPECT_EQ(j["points"], 300);
  EXPECT_LT(relativeError(j["fs_hz"], 25 * 0.707 / 0.35), 0.005);
  EXPECT_LT(relativeError(j["qts"], 0.707), 0.005);
  EXPECT_LT(relativeError(j["re_ohm"], 6), 1e-4);
  EXPECT_LT(relativeError(j["le_mh"], 0.5), 1e-3);
  EXPECT_LT(j["residual_pct"], 0.01);
}

TEST_F(ParamsFit, RefusesWithTheFileAndLineOrTheOption) {
  write("comma.zma", "* REW\n20,5 6,83 -12,4\n");
  write("twice.zma", "10 6 1\n20 7 1\n20 8 1\n");
  write("flat.zma", "10 8\n20 8\n30 8\n40 8\n50 8\n60 8\n70 8\n80 8\n90 8\n100 8\n200 8\n");
  write("ok.zma", "10 8\n20 30\n30 9\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--zma", "comma.zma"},
       1,
       "comma.zma: line 2: decimal commas (\"20,5 6,83 -12,4\") are not read: write the "
       "numbers with a decimal point"},
      {{"--zma", "twice.zma"}, 1, "twice.zma: line 3: the frequency 20 Hz again (line 2)"},
      {{"--zma", "missing.zma"}, 1, "missing.zma: no such file"},
      {{"--zma", "flat.zma"}, 1, "flat.zma: no resonance in the band"},
      {{"--zma", "ok.zma", "--re", "6"}, 2, "--re: not with --zma"},
      {{"--zma", "ok.zma", "--zma", "ok.zma"}, 2, "--zma: the second curve needs --added-mass"},
      {{"--zma", "ok.zma", "--added-mass", "20", "--sd", "200"},
       2,
       "--added-mass: the second curve is not given"},
      {{"--zma", "ok.zma", "--zma", "ok.zma", "--added-mass", "20"},
       2,
       "--added-mass: the cone's area is needed"},
      {{"--zma", "ok.zma", "--zma", "ok.zma", "--added-mass", "20", "--test-box", "1"},
       2,
       "--added-mass: not with --test-box"},
      {{"--zma", "ok.zma", "--from", "100", "--to", "50"}, 2, "--from 100 is not below --to 50"},
      {{"--coil", "lossy", "--re", "6"}, 2, "--coil: only with --zma"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"params"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::CliResult r = runCli(args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos);
    EXPECT_TRUE(r.out.empty());
  }
}

// A driver's impedance in closed form, Re + j w Le + Res / (1 + j Qms (f/Fs - Fs/f)),
// with Re 6, Fs 40, Qms 5, Qes 0.5, Le 1 mH, at 1000 points from 10 to 1000 hertz.
std::string closedFormZma() {
  std::string text;
  char line[96];
  for (double f : test::logSpacedHz(10, 1000, 1000)) {
    const std::complex<double> z = std::complex<double>(6, 2 * model::kPi * f * 1e-3) +
                                   6 * 5 / 0.5 / std::complex<double>(1, 5 * (f / 40 - 40 / f));
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", f, std::abs(z),
                  std::arg(z) * 180 / model::kPi);
    text += line;
  }
  return text;
}

struct Polyline {
  std::string stroke;
  std::vector<double> y;
};

std::vector<Polyline> polylines(const std::string& svg) {
  std::vector<Polyline> out;
  const std::regex element(R"re(<polyline[^>]*points="([^"]*)"[^>]*stroke="([^"]*)")re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), element); m != std::sregex_iterator();
       ++m) {
    Polyline p{(*m)[2], {}};
    std::istringstream points((*m)[1].str());
    double x = 0, y = 0;
    char comma = 0;
    while (points >> x >> comma >> y) p.y.push_back(y);
    out.push_back(p);
  }
  return out;
}

std::vector<std::string> texts(const std::string& svg) {
  std::vector<std::string> out;
  const std::regex element(R"re(<text[^>]*>([^<]*)</text>)re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), element); m != std::sregex_iterator();
       ++m) {
    out.push_back((*m)[1]);
  }
  return out;
}

bool has(const std::vector<std::string>& all, const std::string& text) {
  return std::find(all.begin(), all.end(), text) != all.end();
}

// Alone, the measurement is drawn with the curve fitted to it, which covers
// it; beside a design, it is drawn where it was measured and nowhere else.
TEST_F(ParamsFit, PlotShowsTheMeasurementWithItsFitOrBesideADesign) {
  write("driver.zma", closedFormZma());
  ASSERT_EQ(
      runCli({"plot", "--show", "impedance", "--measured", "driver.zma", "-o", "fit.svg"}).status,
      0);
  const std::string fit = dir.read("fit.svg");
  const std::vector<Polyline> curves = polylines(fit);
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0].y.size(), 537u);
  ASSERT_EQ(curves[1].y.size(), 537u);
  EXPECT_NE(curves[0].stroke, curves[1].stroke);
  for (size_t i = 0; i < curves[0].y.size(); ++i) {
    EXPECT_NEAR(curves[0].y[i], curves[1].y[i], 0.5) << i;
  }
  const std::vector<std::string> legend = texts(fit);
  for (const char* label :
       {"fitted,", "plain", "RE=6.00", "FS=40.0", "QTS=0.455", "measured:", "driver.zma"}) {
    EXPECT_TRUE(has(legend, label)) << label;
  }

  ASSERT_EQ(
      runCli({"plot",       "sealed",     "--fs",   "40", "--qts", ".455", "--vas",  "1",
              "--qtc",      ".7",         "--re",   "6",  "--qes", ".5",   "--show", "impedance",
              "--measured", "driver.zma", "--from", "5",  "--to",  "2000", "-o",     "both.svg"})
          .status,
      0);
  const std::vector<Polyline> both = polylines(dir.read("both.svg"));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].y.size(), 537u);
  // 10 to 1000 of 5 to 2000 hertz on a logarithmic axis: 537 * log(100) / log(400).
  EXPECT_NEAR(static_cast<double>(both[1].y.size()), 537 * std::log(100) / std::log(400), 2);
  EXPECT_FALSE(has(texts(dir.read("both.svg")), "fitted,"));

  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"--measured", "driver.zma", "-o", "x.svg"}, "--measured: only with --show impedance"},
      {{"--show", "impedance", "--coil", "lossy", "-o", "x.svg"}, "--coil: only with --measured"},
  };
  for (const auto& r : refused) {
    std::vector<std::string> args = {"plot"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const test::CliResult got = runCli(args);
    EXPECT_EQ(got.status, 2);
    EXPECT_NE(got.err.find(r.message), std::string::npos) << got.err;
  }
}

}  // namespace
}  // namespace sv
