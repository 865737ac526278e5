#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/time_response.h"
#include "model/box.h"
#include "model/loudspeaker.h"
#include "support/command_line_run.h"

// response --time: the sealed box's step against the closed forms of a
// second-order high-pass, the step's start and end, the impulse's area.
//
// The samples are 1/48 kHz apart and the grid spans at least four times the
// duration. The response of a box does not vanish at half the sample rate, so
// the first sample, at the jump, is off by about 1e-3 (measured); from 0.2 ms
// on, the error is below 1e-5.

namespace sv {
namespace {

using nlohmann::json;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSampleRate = 48000;

std::vector<std::string> sealed(const std::string& qtc, std::vector<std::string> tail) {
  std::vector<std::string> args = {"response", "sealed", "--fs", "25",    "--qts",
                                   ".35",      "--vas",  "4",    "--qtc", qtc};
  args.insert(args.end(), tail.begin(), tail.end());
  return args;
}

// The step of s^2 / (s^2 + s w0 / Q + w0^2): the Laplace inverse of
// s / (s^2 + 2 zeta w0 s + w0^2), zeta = 1 / (2 Q).
double highPassStep(double t, double w0, double q) {
  const double zeta = 1 / (2 * q);
  if (std::abs(zeta - 1) < 1e-12) return (1 - w0 * t) * std::exp(-w0 * t);
  if (zeta < 1) {
    const double root = std::sqrt(1 - zeta * zeta);
    const double wd = w0 * root;
    return std::exp(-zeta * w0 * t) * (std::cos(wd * t) - zeta / root * std::sin(wd * t));
  }
  const double root = std::sqrt(zeta * zeta - 1);
  const double r1 = -w0 * (zeta - root);
  const double r2 = -w0 * (zeta + root);
  return (r1 * std::exp(r1 * t) - r2 * std::exp(r2 * t)) / (r1 - r2);
}

TEST(CommandLineTime, TheSealedStepIsTheSecondOrderHighPassStep) {
  for (const std::string qtc : {"0.5", "0.707", "1.1", "0.4"}) {
    const json r = test::runCliJson(sealed(qtc, {"--time", "step", "--duration", "100"}));
    const double w0 = 2 * kPi * r["system_resonance_hz"].get<double>();
    const double q = r["qtc"].get<double>();
    ASSERT_EQ(r["response"].size(), 4801u) << qtc;
    double worst = 0;
    for (const json& p : r["response"]) {
      const double t = p["ms"].get<double>() / 1000;
      const double error = std::abs(p["step"].get<double>() - highPassStep(t, w0, q));
      EXPECT_LT(error, 2e-3) << "Qtc " << qtc << " at " << t;
      if (t >= 2e-4) worst = std::max(worst, error);
    }
    EXPECT_LT(worst, 2e-5) << "Qtc " << qtc;
    EXPECT_NEAR(r["response"][0]["step"].get<double>(), 1, 2e-3) << qtc;
  }
}

TEST(CommandLineTime, TheStepDecaysToNothingAndTheImpulseHasNoArea) {
  // A high-pass has no gain at 0 Hz: the step ends at 0 and the impulse's
  // integral is 0, through a chain as well (a low pass keeps it a band pass).
  for (const std::vector<std::string>& design :
       {sealed("0.707", {}),
        std::vector<std::string>{"response", "ported", "--fs", "30", "--qts", ".4", "--vas", "3",
                                 "--volume", "2", "--tuning", "30", "--filter",
                                 "lowpass:butterworth:2:200"}}) {
    std::vector<std::string> step = design;
    step.insert(step.end(), {"--time", "step", "--duration", "1000"});
    const json s = test::runCliJson(step);
    EXPECT_NEAR(s["response"].back()["step"].get<double>(), 0, 1e-4);
    std::vector<std::string> impulse = design;
    impulse.insert(impulse.end(), {"--time", "impulse", "--duration", "1000"});
    const json h = test::runCliJson(impulse);
    double area = 0;
    for (const json& p : h["response"]) area += p["impulse_per_s"].get<double>() / kSampleRate;
    EXPECT_NEAR(area, 0, 1e-4);
  }
}

TEST(CommandLineTime, DurationAndTimeAreMisusesWithTheFrequencyForms) {
  for (const std::vector<std::string>& args :
       {sealed("0.707", {"--duration", "10"}), sealed("0.707", {"--time", "step", "--phase"}),
        sealed("0.707", {"--time", "step", "--duration", "0"}),
        sealed("0.707", {"--time", "ramp"})}) {
    EXPECT_EQ(test::runCli(args).status, 2);
  }
}

// A box only the model has answers in time through its own pressure: the
// lossless sealed box of the model with no coil inductance is exactly the
// second-order high-pass at Fc = Fs sqrt(1 + alpha), Qtc = Qts sqrt(1 + alpha).
TEST(CommandLineTime, TheModelsResponseIsTheSealedHighPassForALosslessBox) {
  model::DriverParameters d;
  d.fs = 25;
  d.qes = 0.4;
  d.qms = 4;
  d.vas = 0.1;
  d.re = 6;
  d.sd = 0.03;
  const double alpha = 2;
  const model::Loudspeaker speaker(d, model::sealedBox(d.vas / alpha));
  const double qts = d.qes * d.qms / (d.qes + d.qms);
  const double fc = d.fs * std::sqrt(1 + alpha);
  const double q = qts * std::sqrt(1 + alpha);
  EXPECT_EQ(cli::relativeResponse(speaker, {}, 0), std::complex<double>(0));
  for (const double f : {5.0, 30.0, 43.3, 100.0, 2000.0}) {
    const std::complex<double> s(0, f / fc);
    const std::complex<double> expected = s * s / (s * s + s / q + 1.0);
    EXPECT_LT(std::abs(cli::relativeResponse(speaker, {}, f) - expected), 1e-9) << f;
  }
}

// A bandpass box passes neither far below nor far above: its step starts and
// ends at 0, and its impulse has no area (no gain at 0 Hz); a radiator box
// passes far above, so its step starts at 1 and ends at 0.
TEST(CommandLineTime, TheModelsBoxesStepStartsAtTheirGainFarAboveAndEndsAt0) {
  const std::vector<std::string> driver = {"--fs", "30",   "--qts", ".35",   "--vas",
                                           "3",    "--re", "6",     "--qes", ".45"};
  struct Case {
    std::vector<std::string> box;
    double start;
  };
  const std::vector<Case> cases = {
      {{"bandpass4"}, 0},
      {{"bandpass6", "--volume", "1", "--tuning", "50", "--rear-volume", "1", "--rear-tuning", "40",
        "--tuned", "series"},
       0},
      {{"radiator", "--pr-fs", "20", "--pr-vas", "2", "--pr-sd", "330", "--pr-mass", "60"}, 1},
  };
  for (const Case& c : cases) {
    auto run = [&](const std::string& time) {
      std::vector<std::string> args = {"response"};
      args.insert(args.end(), c.box.begin(), c.box.end());
      args.insert(args.end(), driver.begin(), driver.end());
      for (const char* a : {"--time", time.c_str(), "--duration", "1000"}) args.emplace_back(a);
      return test::runCliJson(args)["response"];
    };
    const json step = run("step");
    EXPECT_NEAR(step.front()["step"].get<double>(), c.start, 2e-3) << c.box[0];
    EXPECT_NEAR(step.back()["step"].get<double>(), 0, 1e-5) << c.box[0];
    double area = 0;
    for (const json& p : run("impulse")) area += p["impulse_per_s"].get<double>() / kSampleRate;
    EXPECT_NEAR(area, 0, 1e-4) << c.box[0];
  }
}

}  // namespace
}  // namespace sv
