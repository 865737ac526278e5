#include <gtest/gtest.h>

#include <cmath>

#include "fake_platform.h"
#include "response/response.h"

namespace sv {
namespace {

using test::Harness;

double round4(double v) { return std::round(v * 10000) / 10000; }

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

}  // namespace
}  // namespace sv
