#include "model/impedance_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "model/air.h"
#include "model/loudspeaker.h"
#include "support/measured_impedance.h"

// Driver parameters fitted back from impedance curves that the physical model
// draws (with 1% noise of a fixed seed), and Vas from the two second curves.

namespace sv::model {
namespace {

using test::fittedWoofer, test::logSpacedHz, test::measuredImpedance, test::Noise;

double relativeError(double got, double want) {
  return std::fabs(got / want - 1);
}

TEST(ImpedanceFit, FitsBackTheParametersThatDrewTheCurve) {
  for (const bool phase : {true, false}) {
    SCOPED_TRACE(phase ? "with phase" : "magnitude only");
    Noise noise;
    const DriverParameters d = fittedWoofer();
    const ImpedanceFit fit = fitImpedance(
        measuredImpedance(Loudspeaker(d, freeAir()), phase, noise), 1, 1e5, CoilModel::Plain);
    EXPECT_LT(relativeError(fit.value[kFitRe], d.re), 0.005);
    EXPECT_LT(relativeError(fit.value[kFitFs], d.fs), 0.005);
    EXPECT_LT(relativeError(fit.value[kFitQms], d.qms), 0.005);
    EXPECT_LT(relativeError(fit.value[kFitQes], d.qes), 0.005);
    EXPECT_LT(relativeError(fit.value[kFitLe], d.le), 0.02);
    EXPECT_LT(relativeError(fit.qts, d.qes * d.qms / (d.qes + d.qms)), 0.005);
    EXPECT_EQ(fit.points, 500);
    // The residual is the noise: 1% on the magnitude, and across it with the phase.
    EXPECT_NEAR(fit.residualRms, 0.01, 0.0015);
    // Each uncertainty covers the actual error at four standard deviations
    // and is not wildly pessimistic.
    for (const FitParameter p : {kFitRe, kFitFs, kFitQms, kFitQes, kFitLe}) {
      const double want[] = {d.re, d.fs, d.qms, d.qes, d.le};
      EXPECT_LT(std::fabs(fit.value[p] - want[p]), 4 * fit.uncertainty[p]) << p;
      EXPECT_LT(fit.uncertainty[p], 0.01 * want[p]) << p;
    }
  }
}

// A band within the curve: only its points count, and the band's figures
// still come back.
TEST(ImpedanceFit, FitsWithinTheBandAlone) {
  Noise noise;
  const DriverParameters d = fittedWoofer();
  const ImpedanceFit fit = fitImpedance(measuredImpedance(Loudspeaker(d, freeAir()), true, noise),
                                        10, 500, CoilModel::Plain);
  EXPECT_LT(fit.points, 400);
  EXPECT_GT(fit.points, 300);
  EXPECT_LT(relativeError(fit.value[kFitFs], d.fs), 0.005);
  EXPECT_LT(relativeError(fit.value[kFitLe], d.le), 0.02);
}

// A coil whose inductance loses with frequency: Le in parallel with R2, in
// its closed form; the lossy model finds both, the plain one misses the top.
TEST(ImpedanceFit, LossyCoilInItsClosedForm) {
  const double re = 6.2, fs = 45, qms = 3.1, qes = 0.52, le = 1.6e-3, r2 = 14;
  ImpedanceCurve c;
  c.has_phase = true;
  for (double f : logSpacedHz(10, 10000, 300)) {
    const std::complex<double> jwl(0, 2 * kPi * f * le);
    const std::complex<double> z =
        re + jwl * r2 / (jwl + r2) +
        re * qms / qes / std::complex<double>(1, qms * (f / fs - fs / f));
    c.samples.push_back({f, std::abs(z), std::arg(z) * 180 / kPi});
  }
  const ImpedanceFit lossy = fitImpedance(c, 1, 1e5, CoilModel::Lossy);
  EXPECT_LT(relativeError(lossy.value[kFitLe], le), 1e-6);
  EXPECT_LT(relativeError(lossy.value[kFitR2], r2), 1e-6);
  EXPECT_LT(relativeError(lossy.value[kFitQes], qes), 1e-6);
  EXPECT_LT(lossy.residualRms, 1e-8);
  EXPECT_FALSE(lossesUnseen(lossy));
  const ImpedanceFit plain = fitImpedance(c, 1, 1e5, CoilModel::Plain);
  EXPECT_GT(plain.residualRms, 0.02);

  // A coil without losses: the lossy model finds the plain one's figures,
  // and says that it sees no losses.
  Noise noise;
  const DriverParameters d = fittedWoofer();
  const ImpedanceFit none = fitImpedance(measuredImpedance(Loudspeaker(d, freeAir()), true, noise),
                                         1, 1e5, CoilModel::Lossy);
  EXPECT_TRUE(lossesUnseen(none)) << none.value[kFitR2] << " " << none.uncertainty[kFitR2];
  EXPECT_LT(relativeError(none.value[kFitQes], d.qes), 0.005);
  EXPECT_LT(relativeError(none.value[kFitLe], d.le), 0.02);
}

TEST(ImpedanceFit, VasFromAnAddedMassAndFromATestBoxAgree) {
  const DriverParameters d = fittedWoofer();
  Noise noise;
  const ImpedanceFit free_air = fitImpedance(
      measuredImpedance(Loudspeaker(d, freeAir()), true, noise), 1, 1e5, CoilModel::Plain);
  // The same cone 20 grams heavier.
  const double added_kg = 0.020;
  DriverCircuit heavier = circuitOf(d);
  heavier.mms += added_kg;
  const ImpedanceFit with_mass =
      fitImpedance(measuredImpedance(Loudspeaker(parametersOf(heavier), freeAir()), true, noise), 1,
                   1e5, CoilModel::Plain);
  const double vb = 0.030;
  const ImpedanceFit in_box = fitImpedance(
      measuredImpedance(Loudspeaker(d, sealedBox(vb)), true, noise), 1, 1e5, CoilModel::Plain);
  const VasEstimate by_mass = vasFromAddedMass(free_air, with_mass, added_kg, d.sd);
  const VasEstimate by_box = vasFromTestBox(free_air, in_box, vb);
  EXPECT_LT(relativeError(by_mass.vas, d.vas), 0.02);
  EXPECT_LT(relativeError(by_box.vas, d.vas), 0.02);
  EXPECT_LT(relativeError(by_mass.vas, by_box.vas), 0.02);
  EXPECT_LT(relativeError(by_mass.mms, circuitOf(d).mms), 0.02);
  EXPECT_LT(std::fabs(by_mass.vas - d.vas), 4 * by_mass.uncertainty);
  EXPECT_LT(std::fabs(by_box.vas - d.vas), 4 * by_box.uncertainty);
}

TEST(ImpedanceFit, RefusesWhatItCannotFit) {
  ImpedanceCurve flat;
  for (double f : logSpacedHz(10, 1000, 50)) flat.samples.push_back({f, 8, 0});
  const struct {
    const char* what;
    ImpedanceCurve curve;
    double from, to;
  } cases[] = {
      {"no peak", flat, 1, 1e5},
      {"too few points in the band", flat, 10, 11},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(fitImpedance(c.curve, c.from, c.to, CoilModel::Plain), ModelError) << c.what;
  }
}

}  // namespace
}  // namespace sv::model
