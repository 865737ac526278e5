#include "model/driver_arrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/air.h"
#include "model/box.h"
#include "model/driver.h"
#include "model/loudspeaker.h"

namespace sv::model {
namespace {

DriverParameters woofer() {
  DriverParameters d;
  d.fs = 28;
  d.qes = 0.42;
  d.qms = 4.1;
  d.vas = 60 * kCubicMetresPerLitre;
  d.re = 5.6;
  d.le = 0.9e-3;
  d.sd = 210e-4;
  d.xmax = 0.006;
  d.pe = 150;
  return d;
}

// Each arrangement against one driver (Re as given, one coil) in one box:
// its box is `volume` times as large, and at the same voltage its level is
// `db` higher, its DC resistance `dc` times Re and each cone's excursion
// `excursion` times the one driver's, at every frequency and in every box.
struct Case {
  const char* name;
  DriverArrangement arrangement;
  double volume, db, dc, excursion;
};

const double k6 = 20 * std::log10(2.0);
const double k3 = 10 * std::log10(2.0);

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"two in parallel", {1, 2}, 2, k6, 0.5, 1},
      {"three in parallel", {1, 3}, 3, 20 * std::log10(3.0), 1.0 / 3, 1},
      {"two in series", {2, 1}, 2, 0, 2, 0.5},
      {"two in series, two strings", {2, 2}, 4, k6, 1, 0.5},
      {"three in series, two strings", {3, 2}, 6, k6, 1.5, 1.0 / 3},
      // A pair moves as one cone of twice the mass on half the compliance.
      {"isobaric pair in parallel", {1, 2, Isobaric::Clamshell}, 0.5, 0, 0.5, 1},
      {"isobaric pair in series", {2, 1, Isobaric::Tunnel}, 0.5, -k6, 2, 0.5},
      {"two isobaric pairs in parallel", {1, 4, Isobaric::Tunnel}, 1, k6, 0.25, 1},
      // Both coils together give the Qes: one coil's Bl is that of Re/2.
      {"dual coil in series",
       {1, 1, Isobaric::None, 2, CoilWiring::Series},
       1,
       -k3,
       2,
       1 / std::numbers::sqrt2},
      {"dual coil in parallel",
       {1, 1, Isobaric::None, 2, CoilWiring::Parallel},
       1,
       k3,
       0.5,
       std::numbers::sqrt2},
      {"two dual coil drivers, coils and drivers in series",
       {2, 1, Isobaric::None, 2, CoilWiring::Series},
       2,
       -k3,
       4,
       1 / (2 * std::numbers::sqrt2)},
  };
  return table;
}

std::vector<Box> boxes(double scale) {
  const double v = 45 * kCubicMetresPerLitre * scale;
  return {sealedBox(v), sealedBox(v, 12, 30), ventedBox(1.6 * v, 31), freeAir()};
}

TEST(DriverArrangement, ScalesLikeOneDriverInItsShareOfTheBox) {
  const std::vector<double> frequencies = {5, 12, 20, 28, 31, 45, 70, 120, 300, 900, 3000};
  // Dual coils change the coil's time constant (4 Le on 2 Re in series), so
  // they scale so only without inductance; their own test has it.
  for (const Case& c : cases()) {
    for (const double le : {0.0, 0.9e-3}) {
      if (c.arrangement.voiceCoils == 2 && le > 0) continue;
      SCOPED_TRACE(std::string(c.name) + (le > 0 ? ", with Le" : ""));
      DriverParameters each = woofer();
      each.le = le;
      const DriverParameters many = equivalentDriver(each, c.arrangement);
      const std::vector<Box> ones = boxes(1);
      const std::vector<Box> theirs = boxes(c.volume);
      for (size_t b = 0; b < ones.size(); ++b) {
        const Loudspeaker one(each, ones[b]);
        const Loudspeaker all(many, theirs[b]);
        for (double f : frequencies) {
          const SystemPoint p = one.at(f);
          const SystemPoint q = all.at(f);
          EXPECT_NEAR(relativeLevelDb(all, q), relativeLevelDb(one, p), 1e-9) << f;
          EXPECT_NEAR(splDb(q) - splDb(p), c.db, 1e-9) << f;
          EXPECT_NEAR(excursionPeak(q) / excursionPeak(p), c.excursion, 1e-9) << f;
        }
        // Far below every resonance the coils are all there is.
        EXPECT_NEAR(impedanceOhms(all.at(1e-4)), c.dc * each.re, 1e-6);
      }
    }
  }
}

TEST(DriverArrangement, DualCoilsAreOneCoilOfTwiceTheTurnsOrTwiceTheWire) {
  const DriverParameters d = woofer();
  // One coil's Bl: with its twin in parallel it gives Qes from Re/2.
  const double ws = 2 * std::numbers::pi * d.fs;
  const double mms = 1 / (ws * ws * acousticCompliance(d.vas) / (d.sd * d.sd));
  const double coilBl = std::sqrt(ws * mms * (d.re / 2) / d.qes);
  const DriverArrangement series{1, 1, Isobaric::None, 2, CoilWiring::Series};
  const DriverArrangement parallel{1, 1, Isobaric::None, 2, CoilWiring::Parallel};
  const DriverCircuit s = circuitOf(equivalentDriver(d, series));
  const DriverCircuit p = circuitOf(equivalentDriver(d, parallel));
  EXPECT_DOUBLE_EQ(s.re, 2 * d.re);
  EXPECT_DOUBLE_EQ(p.re, d.re / 2);
  EXPECT_NEAR(s.bl / (2 * coilBl), 1, 1e-12);
  EXPECT_NEAR(p.bl / coilBl, 1, 1e-12);
  EXPECT_DOUBLE_EQ(s.le, 4 * d.le);
  EXPECT_DOUBLE_EQ(p.le, d.le);
  // In series the impedance is four times the parallel one at every frequency.
  const Loudspeaker a(equivalentDriver(d, series), sealedBox(0.04));
  const Loudspeaker b(equivalentDriver(d, parallel), sealedBox(0.04));
  for (double f : {2.0, 30.0, 55.0, 400.0, 5000.0}) {
    EXPECT_NEAR(std::abs(a.at(f).impedance / b.at(f).impedance - 4.0), 0, 1e-9) << f;
  }
}

TEST(DriverArrangement, PowerSharesAndLimitsFollowTheWiring) {
  struct Share {
    DriverArrangement arrangement;
    double voltage, current, power, pe;
  };
  const Share shares[] = {
      {{1, 4}, 1, 0.25, 0.25, 600},
      {{2, 1}, 0.5, 1, 0.5, 300},
      {{3, 2}, 1.0 / 3, 0.5, 1.0 / 6, 900},
      {{1, 2, Isobaric::Clamshell}, 1, 0.5, 0.5, 300},
  };
  for (const Share& s : shares) {
    const DriverShare share = driverShare(s.arrangement);
    EXPECT_DOUBLE_EQ(share.voltage, s.voltage);
    EXPECT_DOUBLE_EQ(share.current, s.current);
    EXPECT_DOUBLE_EQ(share.power, s.power);
    const DriverParameters all = equivalentDriver(woofer(), s.arrangement);
    EXPECT_DOUBLE_EQ(all.pe, s.pe);
    EXPECT_DOUBLE_EQ(all.xmax, woofer().xmax);
  }
}

TEST(DriverArrangement, RefusesWhatCannotBeBuilt) {
  const DriverArrangement bad[] = {
      {0, 1}, {1, 0}, {1, 3, Isobaric::Tunnel}, {1, 1, Isobaric::None, 3}, {64, 64}};
  for (const DriverArrangement& a : bad) EXPECT_THROW(checkArrangement(a), ModelError);
}

TEST(DriverArrangement, NamesWhatItIs) {
  struct Named {
    DriverArrangement arrangement;
    const char* wiring;
    const char* text;
  };
  const Named named[] = {
      {{}, "parallel", "1 driver"},
      {{1, 3}, "parallel", "3 drivers, in parallel"},
      {{2, 2}, "2s2p", "4 drivers, 2 in series x 2 in parallel"},
      {{1, 2, Isobaric::Clamshell},
       "parallel",
       "2 drivers, in parallel, an isobaric pair (clamshell)"},
      {{1, 1, Isobaric::None, 2, CoilWiring::Series},
       "parallel",
       "1 driver, dual voice coil in series"},
  };
  for (const Named& n : named) {
    EXPECT_EQ(wiringName(n.arrangement), n.wiring);
    EXPECT_EQ(arrangementText(n.arrangement), n.text);
  }
}

}  // namespace
}  // namespace sv::model
