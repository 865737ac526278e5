/*
 * Checks the crossover and equaliser filters against closed-form responses worked out here rather
 * than against stored output. The first tests build chains and read their gain, phase and group
 * delay at single frequencies through chainAt. The later ones send chains over loudspeaker
 * solutions, through applyChain or through the speaker's own solve and sweep, and compare those
 * routes with each other and with theory. Chains are joined by appending one's sections to
 * another's, so gains multiply while phases and delays add. Many tests rely on phaseRad and
 * phaseDeg running on past half a turn instead of wrapping.
 */
#include "model/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "model/air.h"
#include "model/box.h"
#include "model/driver.h"
#include "model/loudspeaker.h"

namespace sv::model {
namespace {

constexpr double kPi = std::numbers::pi;

// Takes an amplitude ratio, hence 20 and not 10: a gain of 0.5 gives -6.0206 dB. A gain of zero
// gives minus infinity.
double db(std::complex<double> h) {
  return 20 * std::log10(std::abs(h));
}

double levelDb(const FilterChain& chain, double f) {
  return db(chainAt(chain, f).gain);
}

// Steps by equal ratios: logGrid(1, 10000, 5) gives 1, 10, 100, 1000, 10000. It needs at least two
// points, since one would divide zero by zero; the 1.0 keeps the exponent from being an integer
// division.
std::vector<double> logGrid(double from, double to, int points) {
  std::vector<double> f;
  for (int i = 0; i < points; ++i) f.push_back(from * std::pow(to / from, i / (points - 1.0)));
  return f;
}

// The second-order high pass of a sealed box, u = j f / fc.
std::complex<double> sealedHighPass(double f, double fc, double q) {
  // At f = fc, u * u is -1 and cancels the 1.0, leaving a gain of magnitude q; far above fc the
  // gain tends to 1.
  const std::complex<double> u(0, f / fc);
  return u * u / (u * u + u / q + 1.0);
}

TEST(FilterPass, ButterworthIsThreeDecibelsDownAtTheCornerAndFallsSixPerOrder) {
  for (int n = 1; n <= kMaxFilterOrder; ++n) {
    const FilterChain low = passFilter(Pass::Low, Family::Butterworth, n, 100);
    const FilterChain high = passFilter(Pass::High, Family::Butterworth, n, 100);
    // The level where half the power passes, 10 log10(1/2), whatever the order.
    EXPECT_NEAR(levelDb(low, 100), -3.0103, 1e-4) << n;
    EXPECT_NEAR(levelDb(high, 100), -3.0103, 1e-4) << n;
    // |H|^2 = 1 / (1 + x^(2n)) everywhere: maximally flat.
    for (double f : {10.0, 50.0, 99.0, 200.0, 1000.0}) {
      // For n = 2 at 200 Hz, x is 2 and the level is -10 log10(1 + 16) = -12.3 dB. The high pass
      // below is the mirror image, with the ratio turned over.
      EXPECT_NEAR(levelDb(low, f), -10 * std::log10(1 + std::pow(f / 100, 2 * n)), 1e-9) << n;
      EXPECT_NEAR(levelDb(high, f), -10 * std::log10(1 + std::pow(100 / f, 2 * n)), 1e-9) << n;
    }
    // Far off, an octave is 6.02 n dB.
    EXPECT_NEAR(levelDb(low, 1e5) - levelDb(low, 2e5), 6.0206 * n, 1e-3) << n;
    EXPECT_NEAR(levelDb(high, 0.1) - levelDb(high, 0.05), 6.0206 * n, 1e-3) << n;
    // Two poles share a section and an odd order leaves one over: order 5 makes 3 sections.
    EXPECT_EQ(low.size(), static_cast<size_t>((n + 1) / 2));
  }
}

TEST(FilterPass, LinkwitzRileyFourIsSixDecibelsDownAndItsHalvesSumFlat) {
  const FilterChain low = passFilter(Pass::Low, Family::LinkwitzRiley, 4, 80);
  const FilterChain high = passFilter(Pass::High, Family::LinkwitzRiley, 4, 80);
  EXPECT_NEAR(levelDb(low, 80), -6.0206, 1e-4);
  EXPECT_NEAR(levelDb(high, 80), -6.0206, 1e-4);
  for (double f : logGrid(1, 10000, 200)) {
    // The gains are added as complex numbers before the magnitude is taken, so this also needs the
    // halves to be in phase: at 80 Hz each is 0.5 in size, and they reach 1 only if they point the
    // same way.
    EXPECT_NEAR(std::abs(chainAt(low, f).gain + chainAt(high, f).gain), 1, 1e-12) << f;
  }
  // A Linkwitz-Riley filter is a Butterworth filter applied twice, so an odd order cannot be split
  // and is refused.
  EXPECT_THROW(passFilter(Pass::Low, Family::LinkwitzRiley, 3, 80), ModelError);
  // Only the corner level is checked for these: at orders 2 and 6 the halves are in opposite phase
  // at the corner and would cancel if simply added.
  for (int n : {2, 6, 8}) {
    EXPECT_NEAR(levelDb(passFilter(Pass::High, Family::LinkwitzRiley, n, 80), 80), -6.0206, 1e-4);
  }
}

TEST(FilterPass, BesselHasTheTabledPolesAndItsCornerAtThreeDecibels) {
  // The third-order Bessel of unit delay: 15 / (s^3 + 6 s^2 + 15 s + 15), its
  // -3 dB point at 1.7557 rad/s.
  const FilterChain low = passFilter(Pass::Low, Family::Bessel, 3, 1.75567 / (2 * kPi));
  for (double w : {0.3, 1.0, 2.0, 5.0}) {
    const std::complex<double> s(0, w);
    const std::complex<double> h = 15.0 / (s * s * s + 6.0 * s * s + 15.0 * s + 15.0);
    // The tolerance is looser than in the Butterworth test because the corner above is a rounded
    // figure.
    EXPECT_NEAR(levelDb(low, w / (2 * kPi)), db(h), 2e-4) << w;
  }
  for (int n = 1; n <= kMaxFilterOrder; ++n) {
    EXPECT_NEAR(levelDb(passFilter(Pass::Low, Family::Bessel, n, 50), 50), -3.0103, 1e-6) << n;
    EXPECT_NEAR(levelDb(passFilter(Pass::High, Family::Bessel, n, 50), 50), -3.0103, 1e-6) << n;
  }
  // Its delay is flat far below the corner: the unit-delay prototype's 1 s, scaled.
  const ChainPoint slow = chainAt(low, 0.001);
  EXPECT_NEAR(slow.groupDelay, 1, 1e-4);
}

TEST(FilterSections, AllPassKeepsTheLevelAndTurnsThePhase) {
  for (double q : {0.0, 0.5, 2.0}) {
    const FilterChain a = allPass(100, q);
    for (double f : logGrid(1, 10000, 50)) EXPECT_NEAR(std::abs(chainAt(a, f).gain), 1, 1e-14);
    // A q of zero asks for the first-order all-pass, which turns half a turn in all; any other q
    // here gives the second-order one and a whole turn. At the corner exactly half of that has
    // passed, -90 or -180 degrees.
    const double turns = q == 0 ? -180 : -360;
    EXPECT_NEAR(chainAt(a, 1e6).phaseRad * 180 / kPi, turns, 0.1) << q;
    EXPECT_NEAR(chainAt(a, 100).phaseRad * 180 / kPi, turns / 2, 1e-9) << q;
  }
}

TEST(FilterSections, EqualisersHaveTheirGainWhereTheyShouldAndNoneElsewhere) {
  struct Case {
    FilterChain chain;
    // Expected levels in dB far below the section's frequency, at it, and far above it. A value of
    // -1e9 marks a side where the response keeps falling and has no level to compare, so that
    // check is skipped.
    double below, at, above;
  } cases[] = {
      {peakingEq(40, 6, 2), 0, 6, 0},
      {peakingEq(40, -4, 0.7), 0, -4, 0},
      {lowShelf(100, 6, 0.707), 6, 3, 0},
      {highShelf(100, -6, 0.707), 0, -3, -6},
      {flatGain(-6.5), -6.5, -6.5, -6.5},
      {secondOrder(Pass::High, 30, 0.5), -1e9, -6.0206, 0},
      {secondOrder(Pass::Low, 30, 2), 0, 6.0206, -1e9},
  };
  for (const Case& c : cases) {
    if (c.below > -1e8) {
      EXPECT_NEAR(levelDb(c.chain, 1e-3), c.below, 1e-6);
    }
    // At its own f0 a peaking section has its whole gain, a shelf half its decibels (3 of 6), and
    // a second-order pass a gain equal to its q: 0.5 is -6.02 dB, 2 is +6.02 dB.
    EXPECT_NEAR(levelDb(c.chain, c.chain[0].f0 == 1 ? 1 : c.chain[0].f0), c.at, 1e-4);
    if (c.above > -1e8) {
      EXPECT_NEAR(levelDb(c.chain, 1e7), c.above, 1e-6);
    }
  }
}

TEST(FilterSections, GroupDelayIsTheSlopeOfThePhase) {
  FilterChain chain = passFilter(Pass::High, Family::Butterworth, 4, 25);
  for (const FilterChain& more :
       {linkwitzTransform(60, 0.9, 30, 0.707), peakingEq(50, -3, 3), allPass(200, 0.6)}) {
    chain.insert(chain.end(), more.begin(), more.end());
  }
  for (double f : logGrid(5, 2000, 40)) {
    // The step is a millionth of the frequency, so the difference is equally fine at both ends of
    // the grid.
    const double h = f * 1e-6;
    // A central difference: the points lie 2h hertz apart, and another 2 pi turns that into rad/s,
    // which makes the slope seconds. A phase that wrapped between the two points would ruin it.
    const double slope =
        (chainAt(chain, f + h).phaseRad - chainAt(chain, f - h).phaseRad) / (2 * 2 * kPi * h);
    EXPECT_NEAR(chainAt(chain, f).groupDelay, -slope, 1e-6 * (1 + std::abs(slope))) << f;
  }
}

TEST(FilterSections, PhaseIsContinuousAndMatchesTheGain) {
  const FilterChain chain = passFilter(Pass::High, Family::Butterworth, 8, 25);
  // A high pass of order n starts n quarter turns ahead. For order 8 that is 4 pi, two whole
  // turns, where std::arg of the gain would give about 0.
  EXPECT_NEAR(chainAt(chain, 1e-4).phaseRad, 8 * kPi / 2, 1e-4);
  for (double f : logGrid(1, 1000, 30)) {
    const ChainPoint c = chainAt(chain, f);
    // The remainder drops whole turns, so 4 pi and 0 count as the same angle; what is left must be
    // rounding error.
    EXPECT_NEAR(std::remainder(c.phaseRad - std::arg(c.gain), 2 * kPi), 0, 1e-9) << f;
  }
}

// Sections of every kind, their phases followed over a dense sweep: no step
// jumps, and far above the chain ends where its sections' limits add up to.
TEST(FilterSections, ThePhaseOfAMixedChainHasNoJumps) {
  FilterChain chain = passFilter(Pass::High, Family::LinkwitzRiley, 8, 25);
  for (const FilterChain& more :
       {passFilter(Pass::Low, Family::Bessel, 5, 500), linkwitzTransform(60, 0.9, 30, 0.707),
        peakingEq(50, -3, 3), allPass(200, 0.6), allPass(70), highShelf(300, 4, 1), flatGain(-2)}) {
    chain.insert(chain.end(), more.begin(), more.end());
  }
  double previous = chainAt(chain, 0.01).phaseRad;
  // Down here the high pass alone has turned, by its 8 quarter turns; the other sections still add
  // almost nothing.
  EXPECT_NEAR(previous, 8 * kPi / 2, 0.01);
  for (double f : logGrid(0.01, 1e6, 20000)) {
    const double phase = chainAt(chain, f).phaseRad;
    // Neighbouring points differ by about 0.09 percent in frequency, so the true phase moves
    // little per step, while a lost half or whole turn would exceed 0.05 at once.
    ASSERT_LT(std::abs(phase - previous), 0.05) << f;
    previous = phase;
  }
  // -5 quarter turns of the low pass, -1 and -2 half turns of the all-passes.
  EXPECT_NEAR(previous, -5 * kPi / 2 - kPi - 2 * kPi, 0.01);
}

// A long sweep (and the same points in any order, and one reaching far past
// the audio band) through a chain of sections with textbook responses: the
// gain is the product of theirs, the phase the sum of their continuous phases,
// the delay the phase's slope.
TEST(FilterOnTheModel, ALongSweepThroughAChainHasItsSectionsResponses) {
  FilterChain chain = passFilter(Pass::High, Family::Butterworth, 8, 25);
  for (const FilterChain& more :
       {allPass(200, 0.6), allPass(70), peakingEq(50, -3, 3), flatGain(-2)}) {
    chain.insert(chain.end(), more.begin(), more.end());
  }
  // The argument of 1 - x^2 + j x / q, 0 to pi (its imaginary part positive).
  auto quadraticArg = [](double x, double q) { return std::atan2(x / q, 1 - x * x); };
  struct Response {
    std::complex<double> gain;
    double phase;
  };
  auto expected = [&](double f) {
    // The Butterworth high pass: the low pass at 1 / u, its poles on the unit
    // circle; each pole's angle seen from j w, within a quarter turn.
    const int n = 8;
    const std::complex<double> u(0, f / 25);
    std::complex<double> low = 1;
    double phase = 0;
    for (int k = 1; k <= n; ++k) {
      // With n = 8 the angles run from 9 pi / 16 to 23 pi / 16, all in the left half plane, so
      // -p.real() below is positive and each atan stays on one branch.
      const std::complex<double> p = std::polar(1.0, kPi * (2 * k + n - 1) / (2 * n));
      low /= 1.0 / u - p;
      // The poles come in conjugate pairs, so the sign given to p.imag() does not change the sum.
      // Towards zero frequency every term nears pi / 2, which gives the 4 pi start.
      phase += std::atan((25 / f - p.imag()) / -p.real());
    }
    // Half the -3 dB goes into the numerator and half into the denominator: at 50 Hz the quotient
    // is a * a = 10^(-3/20).
    const double a = std::pow(10.0, -3.0 / 40);
    const std::complex<double> v(0, f / 200);
    const std::complex<double> w(0, f / 70);
    const std::complex<double> e(0, f / 50);
    const std::complex<double> gain = low * (1.0 - v / 0.6 + v * v) / (1.0 + v / 0.6 + v * v) *
                                      (1.0 - w) / (1.0 + w) * (1.0 + e * a / 3.0 + e * e) /
                                      (1.0 + e / (a * 3) + e * e) * std::pow(10.0, -2.0 / 20);
    // An all-pass numerator is the conjugate of its denominator, so its phase is minus twice the
    // denominator's. The peaking section adds its numerator's angle and subtracts its
    // denominator's; the flat gain turns nothing.
    phase += -2 * quadraticArg(f / 200, 0.6) - 2 * std::atan(f / 70) + quadraticArg(f / 50, 3 / a) -
             quadraticArg(f / 50, a * 3);
    return Response{gain, phase};
  };
  const std::vector<double> rising = logGrid(1, 20000, 2000);
  std::vector<double> shuffled = rising;
  // A fixed scramble by swaps, so no point is lost and each run has the same order. The 2000 must
  // match the size of the rising grid.
  for (size_t i = 0; i < shuffled.size(); ++i) std::swap(shuffled[i], shuffled[(i * 7919) % 2000]);
  for (const std::vector<double>& grid : {rising, shuffled, logGrid(1e-3, 1e9, 1000)}) {
    std::vector<SystemPoint> points(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
      points[i].frequency = grid[i];
      // With unit pressure going in, the pressure coming out is the chain's gain itself.
      points[i].pressure = 1;
    }
    applyChain(chain, points);
    for (const SystemPoint& p : points) {
      const Response r = expected(p.frequency);
      // Compared as a ratio, because at 1e-3 Hz the high pass leaves about 6.6e-36 and an absolute
      // tolerance would accept anything there.
      ASSERT_NEAR(std::abs(p.pressure / r.gain - 1.0), 0, 1e-11) << p.frequency;
      ASSERT_NEAR(p.phaseDeg * kPi / 180, r.phase, 1e-9) << p.frequency;
      const double h = p.frequency * 1e-6;
      // The slope is taken from the closed-form phase, so an error in the model's phase cannot
      // hide the same error in its delay.
      const double slope =
          (expected(p.frequency + h).phase - expected(p.frequency - h).phase) / (2 * 2 * kPi * h);
      ASSERT_NEAR(p.groupDelay, -slope, 1e-6 * (1 + std::abs(slope))) << p.frequency;
    }
  }
}

TEST(FilterSections, ImpossibleFiguresAreRefused) {
  EXPECT_THROW(passFilter(Pass::Low, Family::Butterworth, 0, 100), ModelError);
  // The 9 is written out, not derived from kMaxFilterOrder, so raising that constant to 9 or more
  // means changing this line too.
  EXPECT_THROW(passFilter(Pass::Low, Family::Butterworth, 9, 100), ModelError);
  EXPECT_THROW(passFilter(Pass::Low, Family::Bessel, 2, 0), ModelError);
  EXPECT_THROW(secondOrder(Pass::Low, 30, 0), ModelError);
  EXPECT_THROW(linkwitzTransform(60, 0.9, 30, -1), ModelError);
  // NaN compares false with everything, so a plain check for too small or too large would let it
  // through.
  EXPECT_THROW(peakingEq(40, NAN, 1), ModelError);
}

DriverParameters woofer() {
  DriverParameters d;
  d.fs = 30;
  d.qes = 0.4;
  d.qms = 4;
  d.vas = 3 * kCubicMetresPerCubicFoot;
  d.re = 6;
  d.sd = pistonArea(6.5 * kMetresPerInch);
  return d;
}

TEST(FilterOnTheModel, LinkwitzTransformGivesTheSealedCurveOfItsTarget) {
  const DriverParameters d = woofer();
  const double alpha = 2;  // Vas / Vb
  const Loudspeaker s(d, sealedBox(d.vas / alpha));
  // The air in the box stiffens the suspension and raises resonance and Q by the same factor: 30
  // Hz becomes 30 * sqrt(3) = 51.96 Hz. The transform cancels exactly this pair of poles and puts
  // 25 Hz and 0.6 in its place, so both figures must match the box.
  const double f0 = d.fs * std::sqrt(1 + alpha);
  const double q0 = totalQ(d) * std::sqrt(1 + alpha);
  const FilterChain lt = linkwitzTransform(f0, q0, 25, 0.6);
  // Few points and many: the chain's factors and its folded form.
  for (int n : {300, 3000}) {
    for (const SystemPoint& p : s.sweep(logGrid(2, 2000, n), lt)) {
      const std::complex<double> target = sealedHighPass(p.frequency, 25, 0.6);
      ASSERT_NEAR(relativeLevelDb(s, p), db(target), 1e-9) << p.frequency;
      // The target's phase runs from 180 degrees down to 0, so std::arg needs no unwrapping here.
      ASSERT_NEAR(p.phaseDeg, std::arg(target) * 180 / kPi, 1e-6) << p.frequency;
    }
  }
}

// The solver carries the chain through its own lanes: every box's every
// figure as the chain applied to the bare solution makes it, the phase too.
TEST(FilterOnTheModel, EveryBoxSolvedThroughTheChainIsItsBareSolutionFiltered) {
  const DriverParameters d = woofer();
  PassiveRadiator r;
  r.fs = 18;
  r.qms = 6;
  r.vas = 60 * kCubicMetresPerLitre;
  r.sd = 330e-4;
  const double v = kCubicMetresPerCubicFoot;
  const Box boxes[] = {
      freeAir(),
      sealedBox(v),
      ventedBox(2 * v, 30),
      passiveRadiatorBox(2 * v, r),
      bandpassBox(BoxKind::Bandpass4, sealedChamber(v), ventedChamber(v, 60)),
      bandpassBox(BoxKind::Bandpass6Series, ventedChamber(v, 35), ventedChamber(v, 60)),
      bandpassBox(BoxKind::Bandpass6Parallel, ventedChamber(v, 35), ventedChamber(v, 60))};
  FilterChain chain = passFilter(Pass::High, Family::Bessel, 5, 20);
  for (const FilterChain& more : {linkwitzTransform(40, 0.8, 30, 0.6), allPass(90, 2)}) {
    chain.insert(chain.end(), more.begin(), more.end());
  }
  // The tolerance is relative to b. Where b is zero, the <= still accepts an exact zero and
  // nothing else.
  auto near = [](std::complex<double> a, std::complex<double> b) {
    return std::abs(a - b) <= 1e-12 * std::abs(b);
  };
  for (const Box& box : boxes) {
    const Loudspeaker s(d, box);
    for (int n : {101, 1001}) {
      const std::vector<double> grid = logGrid(5, 5000, n);
      const std::vector<SystemPoint> solved = s.solve(grid, chain);
      const std::vector<SystemPoint> swept = s.sweep(grid, chain);
      const std::vector<SystemPoint> bare = s.sweep(grid);
      ASSERT_EQ(solved.size(), grid.size());
      for (size_t i = 0; i < grid.size(); ++i) {
        // applyChain changes the point in place, so it works on a copy and the bare point stays
        // available for the delay and phase checks.
        SystemPoint expected = bare[i];
        applyChain(chain, expected);
        const SystemPoint& p = solved[i];
        SCOPED_TRACE(testing::Message() << static_cast<int>(box.kind) << " at " << grid[i]);
        ASSERT_EQ(p.frequency, grid[i]);
        for (auto [got, want] : {std::pair{p.current, expected.current},
                                 {p.coneVelocity, expected.coneVelocity},
                                 {p.boxPressure, expected.boxPressure},
                                 {p.portFlow, expected.portFlow},
                                 {p.rearPressure, expected.rearPressure},
                                 {p.rearPortFlow, expected.rearPortFlow},
                                 {p.pressure, expected.pressure},
                                 {p.impedance, expected.impedance}}) {
          ASSERT_TRUE(near(got, want)) << got << " " << want;
        }
        // The chain's and the box's delays may all but cancel.
        ASSERT_NEAR(p.groupDelay, expected.groupDelay,
                    1e-14 + 1e-12 * std::abs(bare[i].groupDelay));
        // Here solve and sweep differ: the phase from solve is the chain's share alone, while the
        // phase from sweep also holds the loudspeaker's own.
        ASSERT_NEAR(p.phaseDeg, expected.phaseDeg - bare[i].phaseDeg, 1e-9);
        ASSERT_NEAR(swept[i].phaseDeg, expected.phaseDeg, 1e-9);
      }
    }
  }
}

TEST(FilterOnTheModel, ExcursionFollowsTheDriverVoltageAndImpedanceStays) {
  DriverParameters d = woofer();
  Box box = ventedBox(d.vas, 30);
  // Air speed depends on the port's size as well as its flow, so the port gets dimensions before
  // portAirSpeedPeak's optional result is dereferenced below.
  box.port = PortGeometry{false, 0.07, 0, 0, 1, PortEnds::OneFlanged};
  const Loudspeaker s(d, box);
  const FilterChain chain = passFilter(Pass::High, Family::Butterworth, 2, 20);
  for (double f : {10.0, 20.0, 40.0}) {
    const SystemPoint bare = s.at(f);
    SystemPoint filtered = bare;
    applyChain(chain, filtered);
    const double g = std::abs(chainAt(chain, f).gain);
    EXPECT_NEAR(excursionPeak(filtered), g * excursionPeak(bare), 1e-15);
    EXPECT_NEAR(*portAirSpeedPeak(s, filtered), g * *portAirSpeedPeak(s, bare), 1e-12);
    EXPECT_NEAR(splDb(filtered), splDb(bare) + db(chainAt(chain, f).gain), 1e-9);
    // Exact equality, not a tolerance: voltage and current scale together, so the chain must leave
    // the impedance untouched.
    EXPECT_EQ(impedanceOhms(filtered), impedanceOhms(bare));
  }
}

}  // namespace
}  // namespace sv::model

namespace sv::model {
namespace {

// Behind a chain the coil takes |H|^2 of the input power: each limit allows the
// input that brings the driver to it, and the most the driver gives is its own.
TEST(FilterOnTheModel, TheLimitsHoldAtTheDriverBehindTheChain) {
  DriverParameters d = woofer();
  // Both an excursion and a thermal limit are given, so that maxOutput has two powers to compare
  // and both optional results can be read.
  d.xmax = 0.004;
  d.pe = 100;
  const Loudspeaker s(d, sealedBox(d.vas / 2));
  const FilterChain chain = flatGain(-6);
  const double g = std::pow(10.0, -6.0 / 20);
  for (double f : {15.0, 40.0, 300.0}) {
    const SystemPoint bare = s.at(f);
    SystemPoint filtered = bare;
    applyChain(chain, filtered);
    const MaxOutput plain = maxOutput(s, bare);
    const MaxOutput behind = maxOutput(s, chain, filtered);
    // With -6 dB, g is 0.501 and g * g is 0.251, so the coil reaches its 100 W when the input is
    // about 398 W.
    EXPECT_NEAR(*behind.thermalPower, 100 / (g * g), 1e-9);
    EXPECT_NEAR(*behind.excursionPower, *plain.excursionPower / (g * g), 1e-9);
    // Both limiting powers are divided by the same g * g, so whichever was smaller stays smaller.
    // The extra input then makes up for the chain's loss, and the greatest level is unchanged.
    EXPECT_EQ(behind.limit, plain.limit) << f;
    EXPECT_NEAR(*behind.splDb, *plain.splDb, 1e-9) << f;
  }
}

}  // namespace
}  // namespace sv::model
