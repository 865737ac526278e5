#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "model/air.h"
#include "model/box.h"
#include "model/driver.h"
#include "model/loudspeaker.h"

// Passive-radiator and bandpass boxes against their closed forms and limits.

namespace sv::model {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kRhoC2 = kAirDensity * kSpeedOfSound * kSpeedOfSound;

DriverParameters woofer() {
  DriverParameters d;
  d.fs = 30;
  d.qes = 0.45;
  d.qms = 3.6;
  d.vas = 3 * kCubicMetresPerCubicFoot;
  d.re = 6;
  d.sd = pistonArea(6.5 * kMetresPerInch);
  d.xmax = 0.005;
  return d;
}

// A 10-inch radiator.
PassiveRadiator radiator() {
  PassiveRadiator r;
  r.fs = 18;
  r.qms = 6;
  r.vas = 60 * kCubicMetresPerLitre;
  r.sd = 330e-4;
  r.xmax = 0.012;
  return r;
}

std::vector<double> frequencies() {
  return {3, 10, 17.5, 25, 30, 41, 60, 85, 120, 200, 450, 1000};
}

double relativeError(Complex a, Complex b) {
  return std::abs(a - b) / std::abs(b);
}

double levelDb(const Loudspeaker& s, double f) {
  return 20 * std::log10(std::abs(s.at(f).pressure));
}

// Pressure at 1 m in half space of a volume velocity.
Complex heard(double f, Complex volumeVelocity) {
  return Complex(0, 2 * kPi * f) * kAirDensity / (2 * kPi) * volumeVelocity;
}

TEST(ModelPassiveRadiator, EndlessLosslessComplianceIsTheVentedBoxOfItsMass) {
  const DriverParameters d = woofer();
  const double vb = d.vas / 1.5;
  const double fb = 30;
  // A radiator whose acoustic mass Mmp / Sp^2 tunes the box to fb.
  PassiveRadiator r = radiator();
  r.qms = kLossless;
  r.vas = 1e6;
  const double cab = vb / kRhoC2;
  const double mmp = r.sd * r.sd / (std::pow(2 * kPi * fb, 2) * cab);
  const double cmp = r.vas / (kRhoC2 * r.sd * r.sd);
  r.fs = 1 / (2 * kPi * std::sqrt(mmp * cmp));
  const Loudspeaker pr(d, passiveRadiatorBox(vb, r, kLossless));
  const Loudspeaker vented(d, ventedBox(vb, fb, kLossless));
  EXPECT_NEAR(pr.box().tuning, fb, 1e-9);
  for (double f : frequencies()) {
    const SystemPoint a = pr.at(f);
    const SystemPoint b = vented.at(f);
    EXPECT_LT(relativeError(a.pressure, b.pressure), 1e-5) << f;
    EXPECT_LT(relativeError(a.impedance, b.impedance), 1e-5) << f;
    EXPECT_LT(relativeError(a.portFlow, b.portFlow), 1e-5) << f;
  }
}

TEST(ModelPassiveRadiator, LosslessResponseIsZeroAtTheRadiatorsResonance) {
  const DriverParameters d = woofer();
  PassiveRadiator r = radiator();
  r.qms = kLossless;
  const Loudspeaker s(d, passiveRadiatorBox(d.vas / 2, r, kLossless));
  const double fp = 1 / (2 * kPi * std::sqrt(radiatorMass(r) * radiatorCompliance(r)));
  EXPECT_NEAR(fp, r.fs, 1e-9);
  EXPECT_LT(levelDb(s, fp), levelDb(s, 2 * fp) - 200);
  EXPECT_GT(levelDb(s, fp * 1.05), levelDb(s, 2 * fp) - 40);
  // With its own losses the notch fills in.
  const Loudspeaker lossy(d, passiveRadiatorBox(d.vas / 2, radiator(), kLossless));
  EXPECT_GT(levelDb(lossy, fp), levelDb(lossy, 2 * fp) - 60);
}

TEST(ModelPassiveRadiator, NRadiatorsAreOneOfNTimesTheMassEachMovingItsShare) {
  const DriverParameters d = woofer();
  for (int n : {2, 3, 4}) {
    PassiveRadiator many = radiator();
    many.count = n;
    // One radiator of n times the area and mass, at the same resonance and Q.
    PassiveRadiator one = radiator();
    one.sd *= n;
    one.vas *= n;
    EXPECT_NEAR(radiatorMass(one), n * radiatorMass(many), 1e-12);
    const Loudspeaker a(d, passiveRadiatorBox(d.vas, many));
    const Loudspeaker b(d, passiveRadiatorBox(d.vas, one));
    EXPECT_NEAR(a.box().tuning, b.box().tuning, 1e-9);
    for (double f : frequencies()) {
      const SystemPoint pa = a.at(f);
      const SystemPoint pb = b.at(f);
      EXPECT_LT(relativeError(pa.pressure, pb.pressure), 1e-10) << n << " " << f;
      EXPECT_LT(relativeError(pa.impedance, pb.impedance), 1e-10);
      // Each of the n moves U / (n Sp).
      const double u = std::abs(pa.portFlow) * std::sqrt(2) / (n * many.sd);
      EXPECT_NEAR(*radiatorExcursionPeak(a, pa), u / (2 * kPi * f), 1e-9 * u);
      EXPECT_NEAR(*radiatorExcursionPeak(a, pa), *radiatorExcursionPeak(b, pb), 1e-12);
    }
  }
}

TEST(ModelPassiveRadiator, AddedMassAndTheMassForATuning) {
  const PassiveRadiator r = radiator();
  for (double added : {0.0, 0.05, 0.2}) {
    const PassiveRadiator heavy = withAddedMass(r, added);
    const double ratio = (radiatorMass(r) + added) / radiatorMass(r);
    EXPECT_NEAR(radiatorMass(heavy), radiatorMass(r) + added, 1e-12);
    EXPECT_NEAR(heavy.fs, r.fs / std::sqrt(ratio), 1e-12);
    EXPECT_NEAR(radiatorResistance(heavy), radiatorResistance(r), 1e-12);
    EXPECT_EQ(heavy.vas, r.vas);
  }
  for (double fb : {20.0, 28.0, 35.0}) {
    const double vb = 40 * kCubicMetresPerLitre;
    const double m = addedMassForTuning(r, vb, fb);
    // Fb = (1/2 pi) sqrt(Sp^2 / (Mmp Cab)), with the added mass in Mmp.
    const double mmp = radiatorMass(r) + m;
    EXPECT_NEAR(fb, std::sqrt(r.sd * r.sd * kRhoC2 / (mmp * vb)) / (2 * kPi), 1e-9);
    EXPECT_NEAR(radiatorTuning(withAddedMass(r, m), vb), fb, 1e-9);
  }
}

TEST(ModelPassiveRadiator, ItsXmaxIsALimitOfTheMaximumOutput) {
  DriverParameters d = woofer();
  PassiveRadiator r = radiator();
  r.xmax = 0.002;
  const Loudspeaker s(d, passiveRadiatorBox(d.vas / 2, r));
  const double f = s.box().tuning;
  const SystemPoint p = s.at(f);
  const MaxOutput m = maxOutput(s, p);
  ASSERT_EQ(m.limit, Limit::RadiatorExcursion);
  EXPECT_STREQ(limitName(m.limit), "radiator");
  EXPECT_NEAR(*radiatorExcursionPeak(s, p) * *m.voltage / s.drive().voltage, r.xmax, 1e-12);
  EXPECT_GT(*m.excursionPower, *m.radiatorPower);
}

// The lossless fourth-order bandpass (Le 0) as an acoustic circuit: the
// driver's pressure source behind its impedance, loaded by the rear
// chamber's compliance in series with the front chamber and its port in parallel.
Complex bandpass4Pressure(const DriverParameters& d, double vr, double vf, double fb, double f) {
  const DriverCircuit c = circuitOf(d);
  const Complex s(0, 2 * kPi * f);
  const double sd2 = c.sd * c.sd;
  const Complex source = c.bl * 2.83 / (c.sd * c.re);
  const Complex zas =
      (c.rms + c.bl * c.bl / c.re) / sd2 + s * c.mms / sd2 + 1.0 / (s * c.cms * sd2);
  const double cr = vr / kRhoC2;
  const double cf = vf / kRhoC2;
  const double map = 1 / (std::pow(2 * kPi * fb, 2) * cf);
  const Complex front = s * map / (1.0 + s * s * map * cf);
  const Complex ud = source / (zas + 1.0 / (s * cr) + front);
  return heard(f, ud / (1.0 + s * s * map * cf));
}

Box bandpass4(double vr, double vf, double fb, double ql = kLossless) {
  return bandpassBox(BoxKind::Bandpass4, sealedChamber(vr, ql), ventedChamber(vf, fb, ql));
}

TEST(ModelBandpass4, LosslessIsItsClosedFormAndOnlyThePortIsHeard) {
  const DriverParameters d = woofer();
  for (double vr : {d.vas / 2, d.vas / 4}) {
    for (double fb : {40.0, 55.0}) {
      const Loudspeaker s(d, bandpass4(vr, d.vas / 1.5, fb));
      for (double f : frequencies()) {
        const SystemPoint p = s.at(f);
        EXPECT_LT(relativeError(p.pressure, bandpass4Pressure(d, vr, d.vas / 1.5, fb, f)), 1e-9)
            << vr << " " << fb << " " << f;
        EXPECT_LT(relativeError(p.pressure, heard(f, p.portFlow)), 1e-12);
      }
    }
  }
}

// Decibels per octave far below and far above the passband.
struct Slopes {
  double low = 0;
  double high = 0;
};
Slopes slopes(const Loudspeaker& s) {
  return {levelDb(s, 0.02) - levelDb(s, 0.01), levelDb(s, 2e5) - levelDb(s, 1e5)};
}

TEST(ModelBandpass4, TwelveDecibelsAnOctaveOnEachSide) {
  const DriverParameters d = woofer();
  // Far above the passband a leak or the front chamber's absorption is heard
  // as a hole: without them, with the rear chamber's absorption and port loss.
  const Box box = bandpassBox(BoxKind::Bandpass4, sealedChamber(d.vas / 3, kLossless, 20),
                              ventedChamber(d.vas / 1.2, 50, kLossless, kLossless, 30));
  const Slopes s = slopes(Loudspeaker(d, box));
  EXPECT_NEAR(s.low, 20 * std::log10(4.0), 0.01);
  EXPECT_NEAR(s.high, -20 * std::log10(4.0), 0.01);
}

TEST(ModelBandpass4, EndlessRearChamberIsTheVentedBoxsPortDrivenFromTheFront) {
  const DriverParameters d = woofer();
  const double vf = d.vas / 1.5;
  const Loudspeaker bp(
      d, bandpassBox(BoxKind::Bandpass4, sealedChamber(1e9), ventedChamber(vf, 30, 7)));
  const Loudspeaker vented(d, ventedBox(vf, 30, 7));
  for (double f : frequencies()) {
    const SystemPoint a = bp.at(f);
    const SystemPoint b = vented.at(f);
    // The cone faces the other way: the same curve, the polarity turned.
    const Complex port = -heard(f, b.portFlow + b.boxPressure * (2 * kPi * 30 * vf / kRhoC2 / 7));
    EXPECT_LT(relativeError(a.pressure, port), 1e-6) << f;
    EXPECT_LT(relativeError(a.impedance, b.impedance), 1e-6) << f;
  }
}

Chamber vented(double v, double fb) {
  return ventedChamber(v, fb, kLossless);
}

TEST(ModelBandpass6, RearPortOfEndlessMassIsTheFourthOrderBox) {
  const DriverParameters d = woofer();
  const double vr = d.vas / 3;
  const double vf = d.vas / 1.5;
  const Loudspeaker four(d, bandpass4(vr, vf, 55));
  for (BoxKind kind : {BoxKind::Bandpass6Series, BoxKind::Bandpass6Parallel}) {
    // The rear port's mass 1 / (w^2 C) grows without end as its tuning falls.
    const Loudspeaker six(d, bandpassBox(kind, vented(vr, 1e-5), vented(vf, 55)));
    for (double f : frequencies()) {
      EXPECT_LT(relativeError(six.at(f).pressure, four.at(f).pressure), 1e-9) << f;
      EXPECT_LT(relativeError(six.at(f).impedance, four.at(f).impedance), 1e-9) << f;
    }
  }
}

TEST(ModelBandpass6, TwentyFourBelowAndTwelveAboveEachOctave) {
  const DriverParameters d = woofer();
  for (BoxKind kind : {BoxKind::Bandpass6Series, BoxKind::Bandpass6Parallel}) {
    const Loudspeaker s(d, bandpassBox(kind, vented(d.vas / 3, 35), vented(d.vas / 2, 70)));
    const Slopes slope = slopes(s);
    EXPECT_NEAR(slope.low, 20 * std::log10(16.0), 0.01);
    EXPECT_NEAR(slope.high, -20 * std::log10(4.0), 0.01);
    EXPECT_EQ(responseOrder(s.box()), 4);
  }
}

TEST(ModelBandpass6, TheParallelBoxHearsBothPortsTheSeriesOneTheFront) {
  const DriverParameters d = woofer();
  const Chamber rear = vented(d.vas / 3, 35);
  const Chamber front = vented(d.vas / 2, 70);
  const Loudspeaker parallel(d, bandpassBox(BoxKind::Bandpass6Parallel, rear, front));
  const Loudspeaker series(d, bandpassBox(BoxKind::Bandpass6Series, rear, front));
  for (double f : frequencies()) {
    const SystemPoint p = parallel.at(f);
    EXPECT_LT(relativeError(p.pressure, heard(f, p.portFlow + p.rearPortFlow)), 1e-12);
    const SystemPoint s = series.at(f);
    EXPECT_LT(relativeError(s.pressure, heard(f, s.portFlow)), 1e-12);
  }
}

TEST(ModelBoxes, ImpossibleFiguresAreNamed) {
  const DriverParameters d = woofer();
  PassiveRadiator r = radiator();
  r.count = 0;
  EXPECT_THROW(passiveRadiatorBox(0.05, r), ModelError);
  r = radiator();
  r.sd = 0;
  EXPECT_THROW(passiveRadiatorBox(0.05, r), ModelError);
  EXPECT_THROW(Loudspeaker(d, bandpassBox(BoxKind::Bandpass4, sealedChamber(0), vented(0.05, 40))),
               ModelError);
  EXPECT_THROW(
      Loudspeaker(d, bandpassBox(BoxKind::Bandpass6Series, sealedChamber(0.05), vented(0.05, 40))),
      ModelError);
  EXPECT_THROW(withAddedMass(radiator(), -1), ModelError);
}

}  // namespace
}  // namespace sv::model
