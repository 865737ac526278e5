#include "model/chain_lanes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace sv::model {

namespace {

// The roots of c (lowest first) when all of them are real, smallest first;
// false when the iteration finds no real one. Laguerre's iteration reaches a
// neighbouring root from any start when every root is real; each root found is
// divided out and then polished on the whole polynomial.
bool realRoots(const std::vector<double>& c, std::vector<double>& roots) {
  roots.clear();
  auto horner = [](const std::vector<double>& p, double x, double& v, double& d, double& dd) {
    v = p.back();
    d = 0;
    dd = 0;
    for (size_t i = p.size() - 1; i-- > 0;) {
      dd = dd * x + d;
      d = d * x + v;
      v = v * x + p[i];
    }
    dd *= 2;
  };
  std::vector<double> p = c;
  while (p.size() > 1) {
    const double n = static_cast<double>(p.size() - 1);
    double x = 0;
    double v = 0;
    double d = 0;
    double dd = 0;
    for (int iteration = 0; iteration < 200; ++iteration) {
      horner(p, x, v, d, dd);
      if (v == 0) break;
      const double root = std::sqrt(std::max(0.0, (n - 1) * ((n - 1) * d * d - n * v * dd)));
      const double den = d >= 0 ? d + root : d - root;
      if (den == 0 || !std::isfinite(den)) return false;
      const double step = n * v / den;
      x -= step;
      if (std::abs(step) <= 1e-15 * std::abs(x)) break;
    }
    for (int iteration = 0; iteration < 3; ++iteration) {
      horner(c, x, v, d, dd);
      if (d == 0 || v == 0) break;
      const double step = v / d;
      x -= step;
      if (std::abs(step) <= 1e-15 * std::abs(x)) break;
    }
    if (!std::isfinite(x)) return false;
    roots.push_back(x);
    // p / (y - x), from the top.
    std::vector<double> q(p.size() - 1);
    double carry = p.back();
    for (size_t i = p.size() - 1; i-- > 0;) {
      q[i] = carry;
      carry = p[i] + carry * x;
    }
    p = std::move(q);
  }
  std::sort(roots.begin(), roots.end());
  return true;
}

}  // namespace

PreparedChain::PreparedChain(const FilterChain& chain) {
  for (const FilterSection& s : chain) {
    for (bool numerator : {true, false}) {
      const std::array<double, 3>& p = numerator ? s.num : s.den;
      Factor f;
      f.inverseF0 = 1 / s.f0;
      f.p = p;
      const int terms = (p[0] != 0) + (p[1] != 0) + (p[2] != 0);
      if (terms == 1) {
        double arg = 0;
        if (p[0] != 0) arg = p[0] < 0 ? kPi : 0;
        if (p[1] != 0) arg = p[1] > 0 ? kPi / 2 : -kPi / 2;
        if (p[2] != 0) arg = p[2] > 0 ? kPi : 0;
        constantPhase_ += numerator ? arg : -arg;
        // p_i u^i at u = j f / f0: p_i / f0^i, times f^i, times j^i.
        const int i = p[0] != 0 ? 0 : p[1] != 0 ? 1 : 2;
        (numerator ? topMonomial_ : bottomMonomial_).add(p[static_cast<size_t>(i)], f.inverseF0, i);
        continue;
      }
      f.delayWeight = (numerator ? -1 : 1) / (2 * kPi * s.f0);
      const bool lower = p[1] < 0;
      if (numerator) {
        (lower ? lowerNumerators_ : upperNumerators_).push_back(f);
      } else {
        (lower ? lowerDenominators_ : upperDenominators_).push_back(f);
      }
    }
  }
}

namespace {

// Factors of one kind, the lower ones to be mirrored.
struct FactorKind {
  const std::vector<Factor>* factors;
  bool mirrored;
};

// The factors of the kinds multiplied out at their mean scale, sign being
// that of their argument in the phase; false where a factor has a root off
// the left half plane (mirrored, for the lower ones).
bool multipliedOut(std::initializer_list<FactorKind> kinds, double sign, FoldedGroup& g) {
  g = FoldedGroup{};
  double logScale = 0;
  size_t count = 0;
  for (const FactorKind& kind : kinds) {
    for (const Factor& f : *kind.factors) logScale -= std::log(f.inverseF0);
    count += kind.factors->size();
  }
  if (count == 0) return true;
  const double scale = std::exp(logScale / static_cast<double>(count));
  std::vector<double> a{1};
  for (const FactorKind& kind : kinds) {
    for (const Factor& f : *kind.factors) {
      const double r = scale * f.inverseF0;
      const double p1 = kind.mirrored ? -f.p[1] : f.p[1];
      if (!(f.p[0] > 0 && p1 > 0 && f.p[2] >= 0)) return false;
      const std::array<double, 3> q{f.p[0], p1 * r, f.p[2] * r * r};
      std::vector<double> b(a.size() + 2, 0.0);
      for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < 3; ++j) b[i + j] += a[i] * q[j];
      }
      a = std::move(b);
    }
  }
  while (a.back() == 0) a.pop_back();
  g.degree = static_cast<int>(a.size()) - 1;
  g.inverseScale = 1 / scale;
  g.delayWeight = -sign / (2 * kPi * scale);
  g.scale = scale;
  g.even.clear();
  g.odd.clear();
  for (size_t i = 0; i < a.size(); ++i) {
    const double alternating = (i / 2) % 2 == 0 ? a[i] : -a[i];
    (i % 2 == 0 ? g.even : g.odd).push_back(alternating);
  }
  if (g.odd.empty()) g.odd.push_back(0);
  g.pairs.clear();
  for (size_t i = 0; i < g.even.size(); ++i) {
    g.pairs.push_back({splat(g.even[i]), splat(i < g.odd.size() ? g.odd[i] : 0)});
  }
  return true;
}

}  // namespace

bool PreparedChain::fold(double lowestHz, double highestHz) {
  const struct {
    FactorKind first, second;
    double sign;  // of their arguments in the phase
  } phases[] = {{{&upperNumerators_, false}, {&lowerDenominators_, true}, 1},
                {{&upperDenominators_, false}, {&lowerNumerators_, true}, -1}};
  std::vector<std::pair<double, double>> steps;  // a quarter turn up or down at a frequency
  double firstEstimate = 0;
  double reach = 0;
  // The decades of a group's largest magnitude over the points: its
  // coefficients (all positive, E's and O's with alternating signs) summed.
  auto decades = [&](const FoldedGroup& g) {
    double sum = 0;
    for (const std::vector<double>* part : {&g.even, &g.odd}) {
      for (double v : *part) sum += std::abs(v);
    }
    return std::abs(std::log10(sum)) + g.degree * std::max(0.0, std::log10(highestHz / g.scale));
  };
  if (!multipliedOut({{&lowerNumerators_, true}}, 0, lowerNorms_[0]) ||
      !multipliedOut({{&lowerDenominators_, true}}, 0, lowerNorms_[1])) {
    return false;
  }
  for (const FoldedGroup& g : lowerNorms_) {
    if (g.degree > 0) reach += decades(g);
  }
  for (size_t k = 0; k < 2; ++k) {
    FoldedGroup& g = folded_[k];
    const double sign = phases[k].sign;
    if (!multipliedOut({phases[k].first, phases[k].second}, sign, g)) return false;
    if (g.degree == 0) continue;
    reach += decades(g);
    // Its quarter turns: n - 1 roots, alternately of E and of O, all real.
    std::vector<double> evenRoots;
    std::vector<double> oddRoots;
    if (!realRoots(g.even, evenRoots) || !realRoots(g.odd, oddRoots)) return false;
    if (evenRoots.size() + oddRoots.size() != static_cast<size_t>(g.degree - 1)) return false;
    double previous = 0;
    for (size_t i = 0; i + 1 < static_cast<size_t>(g.degree); ++i) {
      const double y = i % 2 == 0 ? evenRoots[i / 2] : oddRoots[i / 2];
      if (!(y > previous)) return false;
      previous = y;
      steps.emplace_back(g.scale * std::sqrt(y), sign * kPi / 2);
    }
    // And between them each quarter in turn, as the signs of E and O show.
    for (size_t i = 0; i < static_cast<size_t>(g.degree); ++i) {
      const double below = i == 0 ? 0 : (i % 2 == 1 ? evenRoots[i / 2] : oddRoots[i / 2 - 1]);
      const double above = i + 1 == static_cast<size_t>(g.degree)
                               ? 2 * below + 1
                               : (i % 2 == 0 ? evenRoots[i / 2] : oddRoots[i / 2]);
      const double y = i == 0 ? above / 2 : std::sqrt(below * above);
      double e = 0;
      double o = 0;
      double unused = 0;
      hornerWithSlope(g.even, y, e, unused);
      hornerWithSlope(g.odd, y, o, unused);
      const bool eUp = i % 4 == 0 || i % 4 == 3;
      const bool oUp = i % 4 < 2;
      if ((e > 0) != eUp || ((o > 0) != oUp && g.degree > 1)) return false;
    }
    firstEstimate += sign * kPi / 4;
  }
  // The product of all the norms (and the monomials') well inside the
  // doubles' range: 10^280 at most.
  for (const Monomial* m : {&topMonomial_, &bottomMonomial_}) {
    for (const Monomial::Term& t : m->factors) {
      reach += std::abs(std::log10(std::abs(t.p))) +
               t.power * std::max(std::abs(std::log10(lowestHz * t.inverseF0)),
                                  std::abs(std::log10(highestHz * t.inverseF0)));
    }
  }
  if (!(reach < 140)) return false;
  std::sort(steps.begin(), steps.end());
  stepsHz_.assign(1, -HUGE_VAL);
  estimates_.assign(1, firstEstimate);
  for (const auto& [f, turn] : steps) {
    stepsHz_.push_back(f);
    estimates_.push_back(estimates_.back() + turn);
  }
  stepsHz_.push_back(HUGE_VAL);
  return true;
}

void PreparedChain::prepareFor(double lowestHz, double highestHz, size_t n) {
  // Below this many points the folded form's making costs more than it saves.
  constexpr size_t kFoldedFrom = 512;
  isFolded_ =
      n >= kFoldedFrom && lowestHz > 0 && std::isfinite(highestHz) && fold(lowestHz, highestHz);
}

namespace {

template <bool Instruction>
[[gnu::always_inline]] inline void runChain(const PreparedChain& chain,
                                            const double* frequencies_hz, size_t blocks,
                                            size_t& step, ChainRun& run) {
  using L = Twin<Lanes4>;
  constexpr size_t kLanes = L::kCount;
  const size_t points = blocks * Lanes4::kCount;
  auto store = [&run](size_t from, const ChainLanes<L>& c) {
    storeLanes(c.gain.re, &run.gainRe[from]);
    storeLanes(c.gain.im, &run.gainIm[from]);
    storeLanes(c.phaseRad, &run.phaseRad[from]);
    storeLanes(c.groupDelay, &run.groupDelay[from]);
  };
  // Two loops, so that the sweep's keeps to the folded form's code.
  if (chain.isFolded()) {
    for (size_t from = 0; from < points; from += kLanes) {
      store(from, chain.foldedLanesAt<L, Instruction>(&frequencies_hz[from], step));
    }
  } else {
    for (size_t from = 0; from < points; from += kLanes) {
      store(from, chain.at(loadLanes<L>(&frequencies_hz[from])));
    }
  }
}

// Its versions are called from here, where they are all seen: a call from
// elsewhere would go to the default's.
SONAVENT_FUSED_VERSIONS(void runChainIn(const PreparedChain& chain, const double* frequencies_hz,
                                        size_t blocks, size_t& step, ChainRun& run),
                        runChain, (chain, frequencies_hz, blocks, step, run))

}  // namespace

void chainRunAt(const PreparedChain& chain, const double* frequencies_hz, size_t blocks,
                size_t& step, ChainRun& run) {
  runChainIn(chain, frequencies_hz, blocks, step, run);
}

}  // namespace sv::model
