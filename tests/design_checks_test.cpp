#include "model/design_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "model/box.h"
#include "model/driver.h"
#include "model/filters.h"
#include "model/loudspeaker.h"

namespace sv::model {
namespace {

DriverParameters woofer() {
  DriverParameters d;
  d.fs = 30;
  d.qes = 0.4;
  d.qms = 4;
  d.vas = 0.050;
  d.re = 6;
  d.sd = 0.02;
  return d;
}

// The sealed box that gives the woofer a system Q of qtc, and its resonance.
struct Sealed {
  Box box;
  double fc = 0;
};

Sealed sealedFor(double qtc) {
  const DriverParameters d = woofer();
  const double qts = d.qes * d.qms / (d.qes + d.qms);
  const double ratio = qtc * qtc / (qts * qts);  // 1 + Vas/Vb
  return {sealedBox(d.vas / (ratio - 1)), d.fs * std::sqrt(ratio)};
}

// Where a second-order high pass of Q q is half the power down, in units of
// its corner: x^4 - (1/q^2 - 2) x^2 - 1 = 0.
double halfPowerRatio(double q) {
  const double b = 1 / (q * q) - 2;
  return std::sqrt((b + std::sqrt(b * b + 4)) / 2);
}

std::vector<double> logGrid(double from, double to, int points) {
  std::vector<double> f;
  for (int i = 0; i < points; ++i) f.push_back(from * std::pow(to / from, i / (points - 1.0)));
  return f;
}

DesignFigures figuresOf(const Loudspeaker& s, const FilterChain& chain) {
  std::vector<SystemPoint> points = s.solve(logGrid(10, 1000, 4000));
  applyChain(chain, points);
  return readFigures(s, chain, points);
}

TEST(DesignFigures, TheWorstFiguresOfASealedBoxAndItsChainAreTheClosedForms) {
  const Sealed butterworth = sealedFor(1 / std::sqrt(2.0));
  const Drive drive{4, 1, Space::Half};
  const double power = 4.0 * 4.0 / 6;
  const double bwF3 = butterworth.fc * halfPowerRatio(1 / std::sqrt(2.0));
  const double sixDb = std::pow(10.0, 0.6);  // in power
  const struct Case {
    const char* name;
    double qtc;
    FilterChain chain;
    std::optional<double> f3;        // hertz; none: the top is below
    double power;                    // watts at the terminals, the highest
    double powerAt;                  // hertz, 0: anywhere
    std::optional<double> rippleDb;  // none: not a closed form
  } cases[] = {
      {"bare", 1 / std::sqrt(2.0), {}, bwF3, power, 0, 0},
      // Moved to a Butterworth at 0.6 fc: half the power down there exactly; the
      // gain, |H|^2 = (f0^4 + f^4) / (fp^4 + f^4), the most at the lowest point.
      {"transformed", 1 / std::sqrt(2.0),
       linkwitzTransform(butterworth.fc, 1 / std::sqrt(2.0), 0.6 * butterworth.fc,
                         1 / std::sqrt(2.0)),
       0.6 * butterworth.fc,
       power * (std::pow(butterworth.fc, 4) + 1e4) / (std::pow(0.6 * butterworth.fc, 4) + 1e4), 10,
       0},
      // The level is the box's own flat level's: 6 dB up, F3 where x^4 / (1 + x^4)
      // is an eighth (a 6.02 dB power ratio).
      {"six decibels", 1 / std::sqrt(2.0), flatGain(6),
       butterworth.fc * std::pow(1 / (2 * sixDb - 1), 0.25), power * sixDb, 0, 6},
      // A peak of Q / sqrt(1 - 1/(4 Q^2)) at fc sqrt(1 - 1/(2 Q^2)); at the top
      // the level is down already.
      {"low pass of Q 2", 1 / std::sqrt(2.0), secondOrder(Pass::Low, 200, 2), std::nullopt,
       power * 4 / (1 - 1 / 16.0), 200 * std::sqrt(1 - 1 / 8.0), std::nullopt},
      {"Q 1.2",
       1.2,
       {},
       sealedFor(1.2).fc * halfPowerRatio(1.2),
       power,
       0,
       20 * std::log10(1.2 / std::sqrt(1 - 1 / (4 * 1.2 * 1.2)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sealed box = sealedFor(c.qtc);
    const Loudspeaker s(woofer(), box.box, drive);
    const DesignFigures f = figuresOf(s, c.chain);
    ASSERT_EQ(f.f3.has_value(), c.f3.has_value());
    if (c.f3) {
      EXPECT_NEAR(*f.f3, *c.f3, 2e-4 * *c.f3);
      ASSERT_TRUE(f.f3BelowHz && f.f3AboveHz);
      EXPECT_NEAR(bisectF3(s, c.chain, *f.f3BelowHz, *f.f3AboveHz), *c.f3, 6e-4 * *c.f3);
    }
    EXPECT_NEAR(f.power.value, c.power, 1e-5 * c.power);
    if (c.powerAt > 0) {
      EXPECT_NEAR(f.power.frequencyHz, c.powerAt, 0.002 * c.powerAt);
    }
    if (c.rippleDb) {
      EXPECT_NEAR(f.ripple.value, *c.rippleDb, 0.01);
    }
    EXPECT_FALSE(f.portSpeed);
  }
}

TEST(DesignChecks, EachLimitGivesPassWithinATenthWarnAndFailBeyond) {
  DesignFigures f;
  f.excursion = {0.004, 20};
  f.power = {50, 10};
  f.portSpeed = Worst{16, 40};
  f.rearPortSpeed = Worst{16, 50};
  f.radiatorExcursion = Worst{0.006, 25};
  f.impedance = {5, 200};
  f.ripple = {0.5, 80};
  f.f3 = 40;
  const struct Case {
    CheckLimits limits;
    std::vector<CheckKind> kinds;
    std::vector<Verdict> verdicts;
    std::vector<double> margins;
  } cases[] = {
      {{}, {}, {}, {}},
      {{.xmax = 0.005,
        .pe = 100,
        .portSpeed = 20,
        .radiatorXmax = 0.01,
        .f3Below = 45,
        .rippleDb = 1,
        .minImpedance = 4},
       {CheckKind::Excursion, CheckKind::Power, CheckKind::PortSpeed, CheckKind::RearPortSpeed,
        CheckKind::RadiatorExcursion, CheckKind::F3, CheckKind::Ripple, CheckKind::MinImpedance},
       {Verdict::Pass, Verdict::Pass, Verdict::Pass, Verdict::Pass, Verdict::Pass, Verdict::Pass,
        Verdict::Pass, Verdict::Pass},
       {0.001, 50, 4, 4, 0.004, 5, 0.5, 1}},
      // At the limit itself still a warning; a tenth within it too.
      {{.xmax = 0.004,
        .pe = 52,
        .portSpeed = 17,
        .radiatorXmax = 0.006,
        .f3Below = 40,
        .rippleDb = 0.5,
        .minImpedance = 4.6},
       {CheckKind::Excursion, CheckKind::Power, CheckKind::PortSpeed, CheckKind::RearPortSpeed,
        CheckKind::RadiatorExcursion, CheckKind::F3, CheckKind::Ripple, CheckKind::MinImpedance},
       {Verdict::Warn, Verdict::Warn, Verdict::Warn, Verdict::Warn, Verdict::Warn, Verdict::Pass,
        Verdict::Warn, Verdict::Warn},
       {0, 2, 1, 1, 0, 0, 0, 0.4}},
      {{.xmax = 0.0039,
        .pe = 49,
        .portSpeed = 15,
        .radiatorXmax = 0.0059,
        .f3Below = 39,
        .rippleDb = 0.4,
        .minImpedance = 5.1},
       {CheckKind::Excursion, CheckKind::Power, CheckKind::PortSpeed, CheckKind::RearPortSpeed,
        CheckKind::RadiatorExcursion, CheckKind::F3, CheckKind::Ripple, CheckKind::MinImpedance},
       {Verdict::Fail, Verdict::Fail, Verdict::Fail, Verdict::Fail, Verdict::Fail, Verdict::Fail,
        Verdict::Fail, Verdict::Fail},
       {-0.0001, -1, -1, -1, -0.0001, -1, -0.1, -0.1}},
  };
  for (const Case& c : cases) {
    const std::vector<CheckResult> r = checkDesign(f, c.limits);
    ASSERT_EQ(r.size(), c.kinds.size());
    for (size_t i = 0; i < r.size(); ++i) {
      SCOPED_TRACE(checkName(r[i].kind));
      EXPECT_EQ(r[i].kind, c.kinds[i]);
      EXPECT_EQ(verdictName(r[i].verdict), std::string(verdictName(c.verdicts[i])));
      ASSERT_TRUE(r[i].margin);
      EXPECT_NEAR(*r[i].margin, c.margins[i], 1e-12);
    }
    EXPECT_EQ(anyFails(r), !c.verdicts.empty() && c.verdicts.front() == Verdict::Fail);
  }
  // No port's shape or radiator: no check of them; no F3 below the top: a
  // failure without a margin.
  DesignFigures closed = f;
  closed.portSpeed.reset();
  closed.rearPortSpeed.reset();
  closed.radiatorExcursion.reset();
  closed.f3.reset();
  CheckLimits limits;
  limits.portSpeed = 17;
  limits.radiatorXmax = 0.01;
  limits.f3Below = 50;
  const std::vector<CheckResult> r = checkDesign(closed, limits);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, CheckKind::F3);
  EXPECT_EQ(r[0].verdict, Verdict::Fail);
  EXPECT_FALSE(r[0].worst || r[0].margin);
}

}  // namespace
}  // namespace sv::model
