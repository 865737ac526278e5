#include "design/sealed_box.h"

#include <gtest/gtest.h>

#include <cmath>

#include "error_code.h"

namespace sv {
namespace {

using test::codeOf;

// Qts 0.35, Vas 4, Fs 25 as typed, that is in single precision.
const double kQts = static_cast<double>(0.35f);

TEST(SealedBox, DesignFromQtc) {
  const double qtc = static_cast<double>(0.707f);
  const double vb = sealedBoxVolume(qtc, kQts, 4);
  EXPECT_NEAR(vb, 1.299, 5e-4);
  EXPECT_EQ(vb, 4 / ((qtc / kQts) * (qtc / kQts) - 1));
  const double alpha = complianceRatio(4, vb);
  EXPECT_NEAR(alpha, 3.080, 5e-4);
  const double fc = sealedSystemResonance(25, alpha);
  EXPECT_EQ(fc, 25 * std::sqrt(1 + alpha));
  const double a = 1 / (qtc * qtc) - 2;
  EXPECT_DOUBLE_EQ(cornerFrequency(fc, qtc), fc * std::sqrt((a + std::sqrt(a * a + 4)) / 2));
  EXPECT_NEAR(cornerFrequency(fc, qtc), 50.508, 5e-4);
}

TEST(SealedBox, ResizeToTwoCubicFeet) {
  const double alpha = complianceRatio(4, 2);
  EXPECT_EQ(alpha, 2);
  const double fc = sealedSystemResonance(25, alpha);
  EXPECT_NEAR(fc, 43.30127, 1e-5);
  const double qtc = resizedQtc(kQts, fc, 25);
  EXPECT_NEAR(qtc, 0.606218, 1e-6);
  EXPECT_NEAR(cornerFrequency(fc, qtc), 51.66397, 1e-5);
}

TEST(SealedBox, QtcBelowQtsGivesANegativeVolume) {
  const double vb = sealedBoxVolume(static_cast<double>(0.9f), static_cast<double>(0.95f), 1);
  EXPECT_NEAR(vb, -9.757, 5e-4);
  EXPECT_NEAR(complianceRatio(1, vb), -0.102, 5e-4);
}

TEST(SealedBox, FailuresAndTheirCodes) {
  struct Case {
    const char* what;
    int code;
    int actual;
  };
  const Case cases[] = {
      {"volume, Qtc equal to Qts", 11, codeOf([] { sealedBoxVolume(0.9, 0.9, 4); })},
      {"volume, Qts 0", 11, codeOf([] { sealedBoxVolume(0.707, 0, 4); })},
      {"volume, too large a ratio", 6, codeOf([] { sealedBoxVolume(1e200, 1e-200, 4); })},
      {"alpha, no volume", 11, codeOf([] { complianceRatio(4, 0); })},
      {"resonance, alpha below -1", 5, codeOf([] { sealedSystemResonance(25, -1.5); })},
      {"resonance, too large", 6, codeOf([] { sealedSystemResonance(1e300, 1e300); })},
      {"resized Qtc, no Fs", 11, codeOf([] { resizedQtc(0.35, 43, 0); })},
      {"corner, Qtc 0", 11, codeOf([] { cornerFrequency(50, 0); })},
      {"corner, too small a Qtc", 6, codeOf([] { cornerFrequency(50, 1e-160); })},
      {"the worked example", 0, codeOf([] { cornerFrequency(50.5, 0.707); })},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.code) << c.what;
}

}  // namespace
}  // namespace sv
