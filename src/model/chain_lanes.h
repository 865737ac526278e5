#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "model/air.h"
#include "model/filter_chain.h"
#include "model/lanes.h"

// The filter chain worked out at several frequencies at once, for the model's
// solver to carry through its own lanes and for applyChain: the chain's
// quadratics sorted by kind, and for long sweeps their folded form.

namespace sv::model {

inline constexpr double kDegreesPerRadian = 180 / kPi;

// p0 + p1 u + p2 u^2 at u = j x.
template <class T>
[[gnu::always_inline]] inline Cx<T> quadratic(const std::array<double, 3>& p, const T& x) {
  return {T(p[0]) - T(p[2]) * (x * x), T(p[1]) * x};
}

template <class T>
[[gnu::always_inline]] inline Cx<T> conjugate(const Cx<T>& z) {
  return {z.re, T(0) - z.im};
}

// A product of factors from the upper half plane, each with its argument in
// [0, pi], and how many half turns its argument has made: the argument lies in
// [h pi, (h + 1) pi] (rounding aside), so the imaginary part is negative just
// where h is odd, and each change of its sign from one factor to the next is a
// half turn more. The count and the sign are kept as figures (0 or 1), so
// that lanes take each their own turn with no branch, and no factor waits for
// the count of the one before.
template <class T>
struct HalfTurns {
  Cx<T> z{T(1), T(0)};
  T halfTurns = T(0);
  T upper = T(1);  // the imaginary part is not negative: h is even
  // The sum over the factors of each one's slope (its delay's weight times
  // its derivative in u) times the others: the group's delay is Re(slope / z),
  // one division for the group, as no factor needs one of its own.
  Cx<T> slope{T(0), T(0)};

  [[gnu::always_inline]] void multiply(const Cx<T>& w, const Cx<T>& w_slope) {
    slope = slope * w + z * w_slope;
    multiply(w);
  }
  [[gnu::always_inline]] void multiply(const Cx<T>& w) {
    z = z * w;
    const T now = nonNegative(z.im);
    halfTurns = halfTurns + (now - upper) * (now - upper);
    upper = now;
  }
  // How many quarter turns its argument has made: the half turns, and which
  // half of the last one the sign of the real part puts it in.
  [[gnu::always_inline]] T quarterTurns() const {
    const T left = T(1) - nonNegative(z.re);
    const T odd = T(1) - upper;
    return T(2) * halfTurns + (left - odd) * (left - odd);
  }
};

// The product of two: its argument lies within a half turn above the sum of
// their half turns, which the sign of its imaginary part tells apart.
template <class T>
[[gnu::always_inline]] inline HalfTurns<T> combined(const HalfTurns<T>& a, const HalfTurns<T>& b) {
  HalfTurns<T> c;
  c.z = a.z;
  c.halfTurns = a.halfTurns + b.halfTurns;
  // Even when both counts are even or both odd.
  c.upper = T(1) - (a.upper - b.upper) * (a.upper - b.upper);
  c.multiply(b.z);
  return c;
}

// The argument of a's product less b's: each is known to a quarter turn, so
// the difference lies within a quarter turn of the difference of their
// quarters' middles, and one arctangent of a conj(b) fixes it.
template <class T>
[[gnu::always_inline]] inline T argumentDifference(const HalfTurns<T>& a, const HalfTurns<T>& b) {
  const Cx<T> z = a.z * conjugate(b.z);
  const T principal = argument(z.im, z.re);
  const T middle = (a.quarterTurns() - b.quarterTurns()) * T(kPi / 2);
  return principal + T(2 * kPi) * rounded((middle - principal) * T(1 / (2 * kPi)));
}

// A value and its slope in y by Horner's rule.
template <class T>
[[gnu::always_inline]] inline void hornerWithSlope(const std::vector<double>& c, const T& y, T& v,
                                                   T& d) {
  v = T(c.back());
  d = T(0);
  for (size_t i = c.size() - 1; i-- > 0;) {
    d = d * y + v;
    v = v * y + T(c[i]);
  }
}

// Several factors of one kind multiplied out: a polynomial in v = s / (2 pi
// scale) with every root in the left half plane (a lower factor mirrored,
// P(-v), its conjugate on the axis). At v = j x it is E(y) + j x O(y), y = x^2,
// from the even and the odd coefficients, and its argument rises from 0 by a
// quarter turn at each root of E and of O in turn (real, simple, interlaced),
// n quarter turns in all.
struct FoldedGroup {
  double scale = 1;
  double inverseScale = 1;
  double delayWeight = 0;  // -(the sign of its argument in the phase) / (2 pi scale)
  int degree = 0;
  std::vector<double> even{1}, odd{0};
  // The same made ready, in pairs (even, odd) from the lowest power, the odd
  // ones topped with a 0 where there are fewer: one loop takes both.
  std::vector<std::array<Splat, 2>> pairs{{splat(1), splat(0)}};

  // Its value, the slope of its argument (times the delay's weight) over its
  // norm, and the norm: the quotients are left to one division for the chain.
  template <class T>
  struct Value {
    Cx<T> z{T(1), T(0)};
    T turn = T(0);
    T norm = T(1);
  };
  template <class T, bool Instruction>
  [[gnu::always_inline]] Value<T> at(const T& frequency_hz) const {
    const T x = frequency_hz * T(inverseScale);
    const T y = x * x;
    // E and O and their slopes by Horner's rule, side by side, each step
    // fused where the processor can (multiplyAdd).
    const size_t top = pairs.size() - 1;
    T e = fromSplat<T>(pairs[top][0]);
    T o = fromSplat<T>(pairs[top][1]);
    T de(0);
    T dO(0);
    for (size_t i = top; i-- > 0;) {
      de = multiplyAdd<Instruction>(de, y, e);
      dO = multiplyAdd<Instruction>(dO, y, o);
      e = multiplyAdd<Instruction>(e, y, fromSplat<T>(pairs[i][0]));
      o = multiplyAdd<Instruction>(o, y, fromSplat<T>(pairs[i][1]));
    }
    // d arg / dx = (E O + 2 y (E O' - O E')) / |P|^2.
    return {
        {e, x * o}, T(delayWeight) * (e * o + T(2) * y * (e * dO - o * de)), e * e + y * (o * o)};
  }
  // |P|^2 alone.
  template <class T, bool Instruction>
  [[gnu::always_inline]] T normAt(const T& frequency_hz) const {
    const T x = frequency_hz * T(inverseScale);
    const T y = x * x;
    const size_t top = pairs.size() - 1;
    T e = fromSplat<T>(pairs[top][0]);
    T o = fromSplat<T>(pairs[top][1]);
    for (size_t i = top; i-- > 0;) {
      e = multiplyAdd<Instruction>(e, y, fromSplat<T>(pairs[i][0]));
      o = multiplyAdd<Instruction>(o, y, fromSplat<T>(pairs[i][1]));
    }
    return e * e + y * (o * o);
  }
};

// One quadratic of the chain at the scale of its section.
struct Factor {
  double inverseF0 = 1;
  std::array<double, 3> p{};
  double delayWeight = 0;  // -1 / (2 pi f0) for a numerator, + for a denominator
};

// The chain at as many frequencies as T holds.
template <class T>
struct ChainLanes {
  Cx<T> gain;
  T phaseRad;
  T groupDelay;
};

// The chain's quadratics, sorted once for every frequency. A monomial has a
// constant argument and no delay, and only scales the gain. Any other lies in
// the upper half plane (middle coefficient positive) or the lower, and its
// argument adds to the phase (an upper numerator, a lower denominator) or is
// taken from it: four groups, each one running product of upper-half-plane
// factors (the lower conjugated) with its half turns counted.
class PreparedChain {
 public:
  explicit PreparedChain(const FilterChain& chain);

  template <class T>
  [[gnu::always_inline]] ChainLanes<T> at(const T& frequency_hz) const {
    const HalfTurns<T> un = product<false>(upperNumerators_, frequency_hz);
    const HalfTurns<T> ln = product<true>(lowerNumerators_, frequency_hz);
    const HalfTurns<T> ud = product<false>(upperDenominators_, frequency_hz);
    const HalfTurns<T> ld = product<true>(lowerDenominators_, frequency_hz);
    Cx<T> top = un.z;
    Cx<T> bottom = ud.z;
    top = topMonomial_.times(top, frequency_hz);
    bottom = bottomMonomial_.times(bottom, frequency_hz);
    // The lower groups were kept conjugated.
    if (!lowerNumerators_.empty()) top = top * conjugate(ln.z);
    if (!lowerDenominators_.empty()) bottom = bottom * conjugate(ld.z);
    ChainLanes<T> c;
    c.gain = (T(1) / norm(bottom)) * (top * conjugate(bottom));
    c.phaseRad = T(constantPhase_) + argumentDifference(combined(un, ld), combined(ud, ln));
    c.groupDelay = T(0);
    for (const HalfTurns<T>* g : {&un, &ln, &ud, &ld}) {
      const Cx<T> r = g->slope * conjugate(g->z);
      c.groupDelay = c.groupDelay + r.re / norm(g->z);
    }
    return c;
  }

  ChainPoint at(double frequency_hz) const {
    const ChainLanes<double> c = at<double>(frequency_hz);
    return {lane(c.gain, 0), c.phaseRad, c.groupDelay};
  }

  // The chain in its folded form, given the estimate at each frequency: the
  // factors whose arguments add to the phase multiplied out as one
  // polynomial, and those whose arguments are taken from it as another. The
  // lower factors go in mirrored, for their arguments; their norms (|P(-v)|
  // is |P(v)| on the axis) then stand in the wrong place in the gain, and the
  // lower numerators' norm over the lower denominators' puts that right:
  // H = (adds / takes) (|lower numerators| / |lower denominators|)^2 (top /
  // bottom monomial).
  template <class T, bool Instruction>
  [[gnu::always_inline]] ChainLanes<T> foldedAt(const T& frequency_hz, const T& estimate) const {
    using V = FoldedGroup::Value<T>;
    const V none;
    const V adds = folded_[0].degree > 0 ? folded_[0].at<T, Instruction>(frequency_hz) : none;
    const V takes = folded_[1].degree > 0 ? folded_[1].at<T, Instruction>(frequency_hz) : none;
    const Cx<T> z = adds.z * conjugate(takes.z);
    Cx<T> top = topMonomial_.times(z, frequency_hz);
    T below =
        lowerNorms_[1].degree > 0 ? lowerNorms_[1].normAt<T, Instruction>(frequency_hz) : T(1);
    if (!bottomMonomial_.factors.empty()) {
      const Cx<T> turned = bottomMonomial_.times(Cx<T>{T(1), T(0)}, frequency_hz);
      top = top * conjugate(turned);
      below = below * norm(turned);
    }
    T above = adds.norm;
    if (lowerNorms_[0].degree > 0)
      above = above * lowerNorms_[0].normAt<T, Instruction>(frequency_hz);
    // One division for the gain's quotient, the delay's and the phase's
    // arctangent: 1 / (g d) is both 1 / g times d and 1 / d times g.
    const Argument<T> angle = argumentParts(z.im, z.re);
    const T g = adds.norm * takes.norm * below;
    const T both = T(1) / (g * angle.denominator);
    const T reciprocal = both * angle.denominator;
    ChainLanes<T> c;
    c.gain = (reciprocal * above) * top;
    c.groupDelay = (reciprocal * below) * (adds.turn * takes.norm + takes.turn * adds.norm);
    const T principal = angle.given(angle.numerator * (both * g));
    c.phaseRad = T(constantPhase_) + principal +
                 T(2 * kPi) * rounded((estimate - principal) * T(1 / (2 * kPi)));
    return c;
  }

  // Folds the chain where a sweep of n points from lowest to highest repays
  // the making (see fold); fewer points are worked out from the factors.
  void prepareFor(double lowestHz, double highestHz, size_t n);

  // The chain at as many frequencies as T holds, from the folded form where it
  // was made (Instruction as for multiplyAdd). step carries where the phase's estimate
  // stood from one call to the next: a rising sweep moves it a step or two.
  template <class T, bool Instruction>
  [[gnu::always_inline]] ChainLanes<T> lanesAt(const double* frequencies_hz, size_t& step) const {
    if (!isFolded_) return at(loadLanes<T>(frequencies_hz));
    return foldedLanesAt<T, Instruction>(frequencies_hz, step);
  }
  bool isFolded() const { return isFolded_; }
  // lanesAt where the chain is folded.
  template <class T, bool Instruction>
  [[gnu::always_inline]] ChainLanes<T> foldedLanesAt(const double* frequencies_hz,
                                                     size_t& step) const {
    const T f = loadLanes<T>(frequencies_hz);
    // Most blocks lie between the steps the one before lay between.
    bool between = true;
    for (int k = 0; k < laneCount<T>(); ++k) {
      between &= frequencies_hz[k] >= stepsHz_[step] && frequencies_hz[k] < stepsHz_[step + 1];
    }
    // One call below, the code of the chain once.
    T estimate;
    if (between) {
      estimate = T(estimates_[step]);
    } else {
      const size_t steps = estimates_.size() - 1;
      std::array<double, laneCount<T>()> e{};
      for (size_t k = 0; k < e.size(); ++k) {
        const double fk = frequencies_hz[k];
        while (step < steps && fk >= stepsHz_[step + 1]) ++step;
        while (step > 0 && fk < stepsHz_[step]) --step;
        e[k] = estimates_[step];
      }
      estimate = loadLanes<T>(e.data());
    }
    return foldedAt<T, Instruction>(f, estimate);
  }

 private:
  // Makes the folded form for points from lowestHz to highestHz: false (and
  // the factors stay the only form) where it does not apply or its figures
  // would leave the range of doubles.
  bool fold(double lowestHz, double highestHz);

  // The monomials of the numerators, or of the denominators, as one: each
  // p_i u^i at u = j f / f0 is p_i (f / f0)^i times j^i, and together they are
  // the product of the p_i times (f s)^P, P the sum of the powers and s the
  // inverse f0's mean weighted by them (so that s^P is the product of the
  // (1 / f0)^i), and the j's one turn for them all.
  struct Monomial {
    struct Term {
      double p = 1;
      double inverseF0 = 1;
      int power = 0;
    };
    std::vector<Term> factors;
    int power = 0;
    double coefficient = 1;
    double inverseScale = 1;
    void add(double p, double inverseF0, int i) {
      factors.push_back({p, inverseF0, i});
      power += i;
      coefficient *= p;
      double logScale = 0;
      for (const Term& t : factors) logScale += t.power * std::log(t.inverseF0);
      if (power > 0) inverseScale = std::exp(logScale / power);
    }
    template <class T>
    [[gnu::always_inline]] Cx<T> times(const Cx<T>& z, const T& frequency_hz) const {
      if (factors.empty()) return z;
      T m(coefficient);
      T x = frequency_hz * T(inverseScale);
      for (int p = power; p > 0; p >>= 1) {
        if ((p & 1) != 0) m = m * x;
        if (p > 1) x = x * x;
      }
      switch (power % 4) {
        case 1:
          return {T(0) - m * z.im, m * z.re};
        case 2:
          return {T(0) - m * z.re, T(0) - m * z.im};
        case 3:
          return {m * z.im, T(0) - m * z.re};
        default:
          return {m * z.re, m * z.im};
      }
    }
  };

  template <bool Conjugated, class T>
  [[gnu::always_inline]] static HalfTurns<T> product(const std::vector<Factor>& factors,
                                                     const T& frequency_hz) {
    HalfTurns<T> h;
    for (const Factor& f : factors) {
      const T x = frequency_hz * T(f.inverseF0);
      const Cx<T> v = quadratic(f.p, x);
      // The delay's share is the weight times Re(P'/P), P'(u) = p1 + 2 p2 u; a
      // conjugated factor's slope is conjugated with it, which leaves Re(P'/P).
      const Cx<T> slope{T(f.delayWeight * f.p[1]), T(2 * f.delayWeight * f.p[2]) * x};
      if constexpr (Conjugated) {
        h.multiply(conjugate(v), conjugate(slope));
      } else {
        h.multiply(v, slope);
      }
    }
    return h;
  }

  std::vector<Factor> upperNumerators_, lowerNumerators_;
  std::vector<Factor> upperDenominators_, lowerDenominators_;
  Monomial topMonomial_, bottomMonomial_;
  double constantPhase_ = 0;
  // The factors whose arguments add to the phase (the upper numerators, the
  // lower denominators mirrored) multiplied out, and those whose arguments
  // are taken from it (the upper denominators, the lower numerators
  // mirrored); and the lower numerators, and the lower denominators, alone
  // for their norms.
  std::array<FoldedGroup, 2> folded_;
  std::array<FoldedGroup, 2> lowerNorms_;
  // Where the phase's estimate steps, rising, between -infinity and infinity,
  // and the estimate below the first step and after each: the phase (less the
  // constant) to within a quarter turn either way of each group, at the middle
  // of the quarter each is in.
  std::vector<double> stepsHz_;
  std::vector<double> estimates_;
  bool isFolded_ = false;
};

// The chain at a run of up to 64 frequencies, field by field, for a solver to
// load in lanes. It is worked out apart from the solver, so that its
// arithmetic has the registers to itself, and two blocks of four side by side,
// so that each block's long chain of arithmetic overlaps the other's where
// one alone would keep the processor waiting on each result in turn.
struct ChainRun {
  static constexpr size_t kPoints = 64;
  std::array<double, kPoints> gainRe, gainIm, phaseRad, groupDelay;
  template <class T>
  [[gnu::always_inline]] ChainLanes<T> lanes(size_t from) const {
    return {{loadLanes<T>(&gainRe[from]), loadLanes<T>(&gainIm[from])},
            loadLanes<T>(&phaseRad[from]),
            loadLanes<T>(&groupDelay[from])};
  }
};
// The chain at blocks of four frequencies from frequencies_hz, rounded up to
// a whole pair (the frequencies there must be given); step as for lanesAt.
void chainRunAt(const PreparedChain& chain, const double* frequencies_hz, size_t blocks,
                size_t& step, ChainRun& run);

}  // namespace sv::model
