#include <gtest/gtest.h>

#include <cmath>

#include "design/screens.h"
#include "fake_platform.h"
#include "response/response.h"

namespace sv {
namespace {

using test::Harness;

double round4(double v) {
  return std::round(v * 10000) / 10000;
}

TEST(ResponseComputation, SealedReferenceValues) {
  Harness h;
  h.program.design.systemResonance = 50;
  h.program.design.qtc = 0.707;
  h.program.settings.plotResolution = 1;
  computeSealedResponse(h.program);
  EXPECT_EQ(round4(h.program.responseDb[20]), -16.0278);
  EXPECT_EQ(round4(h.program.responseDb[50]), -3.0116);
  EXPECT_EQ(round4(h.program.responseDb[100]), -0.2639);
  EXPECT_EQ(round4(h.program.responseDb[200]), -0.0171);
}

TEST(ResponseComputation, VentedReferenceValues) {
  Harness h;
  h.program.driver.fs = 30;
  h.program.driver.qts = 0.4;
  h.program.driver.vas = 3;
  h.program.design.boxVolume = 2;
  h.program.design.tuningFrequency = 30;
  h.program.settings.plotResolution = 1;
  computeVentedResponse(h.program);
  EXPECT_EQ(round4(h.program.responseDb[20]), -14.9692);
  EXPECT_EQ(round4(h.program.responseDb[30]), -5.3769);
  EXPECT_EQ(round4(h.program.responseDb[60]), 0.0355);
  EXPECT_EQ(round4(h.program.responseDb[200]), 0.0654);
  EXPECT_NEAR(ventedDeviationDb(0.4, 3, 2), 1.0565, 0.00005);
}

TEST(ResponseComputation, GridOfThePlotResolution) {
  for (int s : {1, 7, 20}) {
    Harness h;
    h.program.responseDb.fill(99);
    h.program.design.systemResonance = 50;
    h.program.design.qtc = 0.707;
    h.program.settings.plotResolution = static_cast<std::int16_t>(s);
    computeSealedResponse(h.program);
    int written = 0;
    for (int f = 0; f <= 200; ++f) {
      const bool on_grid = f >= 20 && (f - 20) % s == 0;
      EXPECT_EQ(h.program.responseDb[static_cast<size_t>(f)] != 99, on_grid) << s << " " << f;
      written += on_grid;
    }
    EXPECT_EQ(written, 1 + 180 / s);
  }
}

TEST(ResponseComputation, LevelsClampedAndProgressLine) {
  Harness h;
  h.program.design.systemResonance = 190;
  h.program.design.qtc = 0.1;
  h.screen().locate(19, 1);
  computeSealedResponse(h.program);
  EXPECT_EQ(h.program.responseDb[20], -40);
  EXPECT_ROW(h.screen(), 21, " calculating . . .");
  h.program.design.systemResonance = 100;
  h.program.design.qtc = 50;
  computeSealedResponse(h.program);
  EXPECT_EQ(h.program.responseDb[100], 10);
}

TEST(ResponseComputation, VentedProgressLineAndGrid) {
  Harness h;
  h.program.driver = {"W", 30, 0.4, 3, 0, 0};
  h.program.design.boxVolume = 2;
  h.program.design.tuningFrequency = 30;
  h.program.settings.plotResolution = 7;
  h.program.responseDb.fill(99);
  h.screen().locate(3, 5);
  computeVentedResponse(h.program);
  EXPECT_ROW(h.screen(), 5, " calculating . . . .");
  EXPECT_EQ(h.screen().row(), 6);
  EXPECT_NE(h.program.responseDb[195], 99);
  for (int f = 196; f <= 200; ++f) EXPECT_EQ(h.program.responseDb[static_cast<size_t>(f)], 99);
  EXPECT_EQ(h.program.responseDb[19], 99);
}

TEST(ResponseComputation, HandEditedResolutionIsClamped) {
  struct Case {
    int resolution, points;
  };
  for (Case c : {Case{0, 181}, Case{-5, 181}, Case{21, 10}, Case{32767, 10}}) {
    Harness h;
    h.program.responseDb.fill(99);
    h.program.design.systemResonance = 50;
    h.program.design.qtc = 0.707;
    h.program.settings.plotResolution = static_cast<std::int16_t>(c.resolution);
    computeSealedResponse(h.program);
    int written = 0;
    for (double v : h.program.responseDb) written += v != 99;
    EXPECT_EQ(written, c.points) << c.resolution;
  }
}

TEST(ResponseComputation, AtResonanceTheLevelIsThatOfQtc) {
  Harness h;
  h.program.design.systemResonance = 40;
  h.program.design.qtc = 0.707;
  computeSealedResponse(h.program);
  EXPECT_NEAR(h.program.responseDb[40], 20 * std::log10(0.707), 1e-12);
}

TEST(ResponseComputation, TheDesignStaysAsItWas) {
  Harness h;
  CurrentDesign& d = h.program.design;
  d = {kOptimalPorted, 2, 30, 33.4, 0.8, 1.5, 45, 41};
  h.program.driver = {"W", 30, 0.4, 3, 6.5, 0.5};
  const CurrentDesign before = d;
  computeVentedResponse(h.program);
  computeSealedResponse(h.program);
  EXPECT_EQ(d.designType, before.designType);
  EXPECT_EQ(d.boxVolume, before.boxVolume);
  EXPECT_EQ(d.tuningFrequency, before.tuningFrequency);
  EXPECT_EQ(d.ventedF3, before.ventedF3);
  EXPECT_EQ(d.qtc, before.qtc);
  EXPECT_EQ(d.alpha, before.alpha);
  EXPECT_EQ(d.systemResonance, before.systemResonance);
  EXPECT_EQ(d.sealedF3, before.sealedF3);
  EXPECT_EQ(sealedResonance(0.707, 30, 0.4), static_cast<float>(30 * 0.707 / 0.4));
}

}  // namespace
}  // namespace sv
