#include "model/box_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "model/box.h"
#include "model/driver.h"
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
  d.xmax = 0.005;
  d.pe = 100;
  return d;
}

// The box read densely, apart from the search's own reading: F3 where the level
// last stands below -3 dB from the top, the worst excursion and port speed.
struct Dense {
  std::optional<double> f3;
  double excursion = 0, portSpeed = 0, ripple = 0, radiatorExcursion = 0;
};

Dense dense(const DriverParameters& d, const Box& box, const Drive& drive) {
  const Loudspeaker s(d, box, drive);
  Dense r;
  const int n = 4000;
  for (int i = n; i-- > 0;) {
    const double f = 10 * std::pow(100.0, i / (n - 1.0));
    const SystemPoint p = s.at(f);
    const double level = relativeLevelDb(s, p);
    r.ripple = std::max(r.ripple, level);
    r.excursion = std::max(r.excursion, excursionPeak(p));
    if (auto v = portAirSpeedPeak(s, p)) r.portSpeed = std::max(r.portSpeed, *v);
    if (auto x = radiatorExcursionPeak(s, p)) {
      r.radiatorExcursion = std::max(r.radiatorExcursion, *x);
    }
  }
  for (int i = n; i-- > 0;) {
    const double f = 10 * std::pow(100.0, i / (n - 1.0));
    if (relativeLevelDb(s, s.at(f)) < -10 * std::log10(2.0)) break;
    r.f3 = f;
  }
  return r;
}

TEST(BoxSearch, SealedF3AtButterworthIsTheBoxResonance) {
  // Qtc = Qts sqrt(1 + Vas/Vb) = 1/sqrt(2): the level is 3 dB down at Fc.
  const DriverParameters d = woofer();
  const double qts = d.qes * d.qms / (d.qes + d.qms);
  const double ratio = 0.5 / (qts * qts);  // 1 + Vas/Vb
  const double vb = d.vas / (ratio - 1);
  const BoxVerdict v = evaluateBox(d, sealedBox(vb), Drive{}, SearchLimits{});
  ASSERT_TRUE(v.f3);
  EXPECT_NEAR(*v.f3, d.fs * std::sqrt(ratio), 0.01 * d.fs * std::sqrt(ratio));
}

// Alone it tunes 10 to 60 litres to 61 down to 25 hertz: Fs sqrt(N Vas / Vb).
PassiveRadiator passiveRadiator() {
  PassiveRadiator r;
  r.fs = 25;
  r.qms = 5;
  r.vas = 0.060;
  r.sd = 0.033;
  r.xmax = 0.0025;
  return r;
}

struct Case {
  const char* name;
  BoxKind kind;
  double voltage;
  double f3Below;
  double ripple;
};

class SearchAgainstBruteForce : public ::testing::TestWithParam<Case> {};

TEST_P(SearchAgainstBruteForce, BestPassesAndNoPassingBoxBeatsIt) {
  const Case c = GetParam();
  const DriverParameters d = woofer();
  SearchGrid grid;
  grid.kind = c.kind;
  grid.minVolume = 0.010;
  grid.maxVolume = 0.060;
  grid.volumes = 25;
  grid.minTuning = 20;
  grid.maxTuning = 60;
  grid.tunings = 21;
  grid.port = PortGeometry{false, 0.075, 0, 0, 1, PortEnds::OneFlanged};
  if (c.kind == BoxKind::PassiveRadiator) {
    grid.port.reset();
    grid.radiator = passiveRadiator();
  }
  SearchLimits limits;
  limits.f3Below = c.f3Below;
  limits.rippleDb = c.ripple;
  const Drive drive{c.voltage, 1, Space::Half};
  const SearchResult r = searchBoxes(d, grid, drive, limits);
  ASSERT_TRUE(r.best) << c.name;
  // The coarse grid may miss a peak between its points: a small allowance.
  const Dense best = dense(d, r.best->box, drive);
  ASSERT_TRUE(best.f3);
  EXPECT_LE(best.excursion, d.xmax * 1.02);
  EXPECT_LE(drive.voltage * drive.voltage / d.re, d.pe);
  EXPECT_LE(best.portSpeed, kPortSpeedLimit * 1.02);
  if (grid.radiator) {
    EXPECT_LE(best.radiatorExcursion, grid.radiator->xmax * 1.02);
  }
  if (c.f3Below > 0) {
    EXPECT_LE(*best.f3, c.f3Below * 1.01);
  }
  if (c.ripple > 0) {
    EXPECT_LE(best.ripple, c.ripple + 0.05);
  }
  EXPECT_NEAR(*best.f3, *r.best->f3, 0.01 * *best.f3);
  for (const Box& b : gridBoxes(grid)) {
    const Dense x = dense(d, b, drive);
    const bool passes = x.f3 && x.excursion <= d.xmax * 0.98 &&
                        x.portSpeed <= kPortSpeedLimit * 0.98 &&
                        (!grid.radiator || x.radiatorExcursion <= grid.radiator->xmax * 0.98) &&
                        (c.f3Below <= 0 || *x.f3 <= c.f3Below * 0.99) &&
                        (c.ripple <= 0 || x.ripple <= c.ripple - 0.05);
    if (passes) {
      EXPECT_GE(*x.f3, *best.f3 * 0.99) << b.volume << " " << b.tuning;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchAgainstBruteForce,
                         ::testing::Values(Case{"sealed", BoxKind::Sealed, 10, 0, 0},
                                           Case{"sealed flat", BoxKind::Sealed, 10, 0, 0.5},
                                           Case{"vented", BoxKind::Vented, 2.83, 0, 1},
                                           Case{"vented f3", BoxKind::Vented, 2, 45, 1.5},
                                           Case{"radiator", BoxKind::PassiveRadiator, 4, 0, 1.5}),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           std::string s = param_info.param.name;
                           for (char& ch : s) ch = ch == ' ' ? '_' : ch;
                           return s;
                         });

// A tuning above the radiators' own, Fs sqrt(N Vas / Vb), needs a negative
// mass: it is not tried, and each box tried is tuned where the grid says.
TEST(BoxSearch, RadiatorsReachOnlyTheTuningsBelowTheirOwn) {
  SearchGrid grid;
  grid.kind = BoxKind::PassiveRadiator;
  grid.minVolume = 0.020;
  grid.maxVolume = 0.080;
  grid.volumes = 7;
  grid.minTuning = 15;
  grid.maxTuning = 60;
  grid.tunings = 10;
  grid.radiator = passiveRadiator();
  grid.radiator->count = 2;
  long reachable = 0;
  for (int i = 0; i < grid.volumes; ++i) {
    const double vb = grid.minVolume * std::pow(grid.maxVolume / grid.minVolume, i / 6.0);
    const double own = grid.radiator->fs * std::sqrt(2 * grid.radiator->vas / vb);
    for (int j = 0; j < grid.tunings; ++j) {
      reachable += 15 * std::pow(4.0, j / 9.0) <= own ? 1 : 0;
    }
  }
  const SearchResult r = searchBoxes(woofer(), grid, Drive{}, SearchLimits{});
  EXPECT_EQ(r.tried, reachable);
  EXPECT_EQ(r.unbuildable, 70 - reachable);
  const std::vector<Box> boxes = gridBoxes(grid);
  ASSERT_EQ(static_cast<long>(boxes.size()), reachable);
  for (const Box& b : boxes) {
    const double steps = std::log(b.tuning / 15) / std::log(4.0) * 9;
    EXPECT_NEAR(steps, std::round(steps), 1e-9) << b.volume << " " << b.tuning;
  }
}

TEST(BoxSearch, NoFrontPointIsDominated) {
  const DriverParameters d = woofer();
  SearchGrid grid;
  grid.kind = BoxKind::Vented;
  grid.minVolume = 0.010;
  grid.maxVolume = 0.080;
  grid.volumes = 30;
  grid.minTuning = 18;
  grid.maxTuning = 60;
  grid.tunings = 30;
  SearchLimits limits;
  limits.rippleDb = 1;
  const SearchResult r = searchBoxes(d, grid, Drive{}, limits);
  ASSERT_GE(r.front.size(), 2u);
  std::vector<BoxVerdict> passing;
  for (const Box& b : gridBoxes(grid)) {
    const BoxVerdict v = evaluateBox(d, b, Drive{}, limits);
    if (v.passes) passing.push_back(v);
  }
  for (const BoxVerdict& f : r.front) {
    for (const BoxVerdict& v : passing) {
      const bool dominates = v.box.volume <= f.box.volume && *v.f3 <= *f.f3 &&
                             (v.box.volume < f.box.volume || *v.f3 < *f.f3);
      EXPECT_FALSE(dominates) << f.box.volume << " " << *f.f3;
    }
  }
  // Every passing box is matched or beaten by a front point.
  for (const BoxVerdict& v : passing) {
    bool covered = false;
    for (const BoxVerdict& f : r.front) covered |= f.box.volume <= v.box.volume && *f.f3 <= *v.f3;
    EXPECT_TRUE(covered);
  }
  ASSERT_TRUE(r.best);
  EXPECT_EQ(*r.best->f3, *r.front.back().f3);
}

}  // namespace
}  // namespace sv::model
