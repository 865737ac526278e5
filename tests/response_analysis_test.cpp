#include "response/response_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "error_code.h"

namespace sv {
namespace {

using test::codeOf;

constexpr double kPi = std::numbers::pi;

VentedResponse vented(double fs, double qts, double vas, double vb, double fb) {
  const double a = ventedCoefficientA(fb, fs);
  return {fs,
          {a, ventedCoefficientB(a, qts, fb, fs), ventedCoefficientC(a, qts, vas, vb, fb, fs),
           ventedCoefficientD(qts, fb, fs)}};
}

// The reference design of the table, a low tuning and a high one.
const VentedResponse kVented[] = {vented(30, 0.4, 3, 2, 30), vented(20, 0.3, 5, 1, 15),
                                  vented(45, 0.5, 1, 3, 60)};

TEST(ResponseAnalysis, LogSpacedFrequencies) {
  const std::vector<double> f = logSpacedFrequencies(20, 20000, 31);
  ASSERT_EQ(f.size(), 31u);
  EXPECT_EQ(f.front(), 20);
  EXPECT_EQ(f.back(), 20000);
  // Ten points to the decade: every step the same ratio.
  for (size_t i = 1; i < f.size(); ++i) EXPECT_NEAR(f[i] / f[i - 1], std::pow(10, 0.1), 1e-12);
  EXPECT_NEAR(f[10], 200, 1e-9);
  EXPECT_EQ(logSpacedFrequencies(5, 500, 2), (std::vector<double>{5, 500}));
  EXPECT_EQ(logSpacedFrequencies(35, 99, 1), (std::vector<double>{35}));
  EXPECT_TRUE(logSpacedFrequencies(20, 200, 0).empty());
  EXPECT_EQ(codeOf([] { logSpacedFrequencies(0, 200, 3); }), 11);
}

// H(s) = s^2 / (s^2 + s w0 / Q + w0^2): phase 90 + atan(Q (1 - x^2) / x) degrees
// and group delay (w0 / Q) (w0^2 + w^2) / ((w0^2 - w^2)^2 + (w w0 / Q)^2).
TEST(ResponseAnalysis, SealedPhaseAndGroupDelayAreThoseOfTheSecondOrderHighPass) {
  for (double fc : {25.0, 50.0, 71.3}) {
    for (double q : {0.5, 0.577, 0.707, 1.0, 2.0}) {
      const SealedResponse box{fc, q};
      for (double f : {2.0, 10.0, 20.0, fc * 0.999, fc, fc * 1.001, 150.0, 1000.0, 20000.0}) {
        const double x = f / fc;
        const double w = 2 * kPi * f;
        const double w0 = 2 * kPi * fc;
        const double phase = 90 + std::atan(q * (1 - x * x) / x) * 180 / kPi;
        const double delay_s =
            (w0 / q) * (w0 * w0 + w * w) /
            ((w0 * w0 - w * w) * (w0 * w0 - w * w) + (w * w0 / q) * (w * w0 / q));
        EXPECT_NEAR(responsePhaseDeg(box, f), phase, 1e-9) << fc << " " << q << " " << f;
        EXPECT_NEAR(responseGroupDelayMs(box, f), delay_s * 1000, 1e-9 * delay_s * 1000 + 1e-12)
            << fc << " " << q << " " << f;
      }
    }
  }
  // At resonance the phase is 90 degrees and the delay 2 Q / w0.
  EXPECT_NEAR(responsePhaseDeg(SealedResponse{50, 0.707}, 50), 90, 1e-12);
  EXPECT_NEAR(responseGroupDelayMs(SealedResponse{50, 0.707}, 50),
              2 * 0.707 / (2 * kPi * 50) * 1000, 1e-12);
}

// The phase of s^4 / (s^4 + d s^3 + c s^2 + b s + a), s = j f / fs, reached by
// complex arithmetic, agrees with ours up to whole turns; ours is continuous
// from near 360 degrees to near 0 and falls all the way.
TEST(ResponseAnalysis, VentedPhaseIsTheFourthOrderFunctionsUnwrapped) {
  for (const VentedResponse& box : kVented) {
    const std::vector<double> frequencies = logSpacedFrequencies(1, 20000, 2000);
    double previous = responsePhaseDeg(box, frequencies.front()) + 1;
    for (double f : frequencies) {
      const std::complex<double> s(0, f / box.fs);
      const std::complex<double> h = std::pow(s, 4) / (std::pow(s, 4) + box.k.d * std::pow(s, 3) +
                                                       box.k.c * s * s + box.k.b * s + box.k.a);
      const double phase = responsePhaseDeg(box, f);
      const double turns = (phase - std::arg(h) * 180 / kPi) / 360;
      EXPECT_NEAR(turns, std::round(turns), 1e-9) << box.fs << " " << f;
      EXPECT_LT(phase, previous) << box.fs << " " << f;
      EXPECT_LT(previous - phase, 3) << box.fs << " " << f;
      previous = phase;
    }
    EXPECT_GT(responsePhaseDeg(box, 1), 340);
    EXPECT_LT(responsePhaseDeg(box, 20000), 2);
  }
}

// The group delay is minus the slope of the phase over angular frequency.
TEST(ResponseAnalysis, VentedGroupDelayIsTheSlopeOfItsPhase) {
  for (const VentedResponse& box : kVented) {
    for (double f : {3.0, 12.0, 19.5, 30.0, 31.7, 45.0, 60.0, 100.0, 400.0, 5000.0}) {
      const double df = f * 1e-5;
      const double slope_deg_per_hz =
          (responsePhaseDeg(box, f + df) - responsePhaseDeg(box, f - df)) / (2 * df);
      const double delay_ms = -slope_deg_per_hz * (kPi / 180) / (2 * kPi) * 1000;
      const double delay = responseGroupDelayMs(box, f);
      EXPECT_GT(delay, 0) << box.fs << " " << f;
      EXPECT_NEAR(delay, delay_ms, 1e-6 * delay) << box.fs << " " << f;
    }
  }
}

// Wherever the table has a point its level is the unclamped level clamped, to
// the bit; outside the clamp the two are the same number.
TEST(ResponseAnalysis, LevelIsTheTablesOnEveryPointOfTheTable) {
  const SealedResponse sealed[] = {{50, 0.707}, {190, 0.1}, {100, 50}, {19.3, 1.2}};
  int unclamped = 0, clamped = 0;
  for (int f : responseGrid(1)) {
    for (const SealedResponse& box : sealed) {
      const double table = sealedLevelDb(f, box.fc, box.qtc);
      const double level = responseLevelDb(box, f);
      EXPECT_EQ(clampLevelDb(level), table) << box.fc << " " << f;
      if (level == table) ++unclamped;
      if (level != table) ++clamped;
    }
    for (const VentedResponse& box : kVented) {
      EXPECT_EQ(clampLevelDb(responseLevelDb(box, f)), ventedLevelDb(f, box.fs, box.k))
          << box.fs << " " << f;
    }
  }
  EXPECT_GT(unclamped, 0);
  EXPECT_GT(clamped, 0);
  // Below the table's floor the level goes on falling, as the closed form does.
  const double x = 20 / 190.0;
  const double floor = 20 * std::log10(x * x / std::hypot(1 - x * x, x / 0.1));
  EXPECT_LT(floor, -40);
  EXPECT_NEAR(responseLevelDb(SealedResponse{190, 0.1}, 20), floor, 1e-9);
  // Far below resonance 40 dB a decade for the sealed box, 80 for the vented one.
  EXPECT_NEAR(responseLevelDb(SealedResponse{50, 0.707}, 1) -
                  responseLevelDb(SealedResponse{50, 0.707}, 0.1),
              40, 1e-3);
  EXPECT_NEAR(responseLevelDb(kVented[0], 1) - responseLevelDb(kVented[0], 0.1), 80, 1e-2);
  EXPECT_LT(std::abs(responseLevelDb(kVented[0], 20000)), 1e-3);
}

TEST(ResponseAnalysis, FailuresAndTheirCodes) {
  struct Case {
    const char* what;
    int code;
    int actual;
  };
  const SealedResponse noFc{0, 0.707};
  const SealedResponse noQ{50, 0};
  const VentedResponse noFs{0, kVented[0].k};
  const Case cases[] = {
      {"level, no Fc", 11, codeOf([&] { responseLevelDb(noFc, 20); })},
      {"phase, no Fc", 11, codeOf([&] { responsePhaseDeg(noFc, 20); })},
      {"delay, no Fc", 11, codeOf([&] { responseGroupDelayMs(noFc, 20); })},
      {"level, no Qtc", 11, codeOf([&] { responseLevelDb(noQ, 20); })},
      {"delay, no Qtc", 11, codeOf([&] { responseGroupDelayMs(noQ, 20); })},
      {"level, no Fs", 11, codeOf([&] { responseLevelDb(noFs, 20); })},
      {"phase, no Fs", 11, codeOf([&] { responsePhaseDeg(noFs, 20); })},
      {"level, too far up", 6, codeOf([] {
         responseLevelDb(SealedResponse{1, 1}, 1e200);
       })},
      {"phase, too far up", 6, codeOf([] {
         responsePhaseDeg(SealedResponse{1, 1}, 1e200);
       })},
      {"delay, too far up", 6, codeOf([] { responseGroupDelayMs(kVented[0], 1e100); })},
      {"level at 0 Hz", 5, codeOf([] {
         responseLevelDb(SealedResponse{50, 0.707}, 0);
       })},
      {"a point", 0, codeOf([] { responseGroupDelayMs(kVented[1], 25); })},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.code) << c.what;
}

}  // namespace
}  // namespace sv
