#include "model/filters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/air.h"
#include "model/driver.h"
#include "model/lanes.h"

namespace sv::model {

namespace {

using Complex = std::complex<double>;

void checkFrequency(double f_hz, const char* what) {
  if (!(std::isfinite(f_hz) && f_hz > 0)) {
    throw ModelError(std::string("a filter's ") + what + " must be above 0");
  }
}

void checkQ(double q) {
  if (!(std::isfinite(q) && q > 0)) throw ModelError("a filter's Q must be above 0");
}

void checkGain(double gain_db) {
  if (!std::isfinite(gain_db)) throw ModelError("a filter's gain must be a number");
}

// The poles of a low-pass prototype with its corner at 1, upper half plane
// only (a real pole once, a pair by its upper member).
std::vector<Complex> butterworthPoles(int order) {
  std::vector<Complex> poles;
  for (int k = 1; k <= order; ++k) {
    const Complex p = std::polar(1.0, kPi * (2 * k + order - 1) / (2 * order));
    if (p.imag() > -1e-12) poles.emplace_back(p.real(), std::max(0.0, p.imag()));
  }
  return poles;
}

// The reverse Bessel polynomial's coefficients, lowest first.
std::vector<double> besselPolynomial(int order) {
  std::vector<double> c(static_cast<size_t>(order) + 1);
  for (int k = 0; k <= order; ++k) {
    // (2n - k)! / (2^(n - k) k! (n - k)!)
    double v = 1;
    for (int i = order - k + 1; i <= 2 * order - k; ++i) v *= i;
    for (int i = 2; i <= k; ++i) v /= i;
    v /= std::exp2(order - k);
    c[static_cast<size_t>(k)] = v;
  }
  return c;
}

Complex evaluate(const std::vector<double>& c, Complex s) {
  Complex v = 0;
  for (size_t i = c.size(); i-- > 0;) v = v * s + c[i];
  return v;
}

// Every root at once (Durand-Kerner); the polynomial is small and well spread.
std::vector<Complex> roots(const std::vector<double>& c) {
  const size_t n = c.size() - 1;
  std::vector<double> monic(c);
  for (double& v : monic) v /= c.back();
  std::vector<Complex> z(n);
  for (size_t i = 0; i < n; ++i) z[i] = std::pow(Complex(0.4, 0.9), static_cast<double>(i));
  for (int iteration = 0; iteration < 500; ++iteration) {
    double moved = 0;
    for (size_t i = 0; i < n; ++i) {
      Complex d = 1;
      for (size_t j = 0; j < n; ++j) {
        if (j != i) d *= z[i] - z[j];
      }
      const Complex step = evaluate(monic, z[i]) / d;
      z[i] -= step;
      moved = std::max(moved, std::abs(step));
    }
    if (moved < 1e-15) break;
  }
  return z;
}

std::vector<Complex> besselPoles(int order) {
  const std::vector<double> c = besselPolynomial(order);
  // Scaled so that the magnitude is -3.01 dB at 1: |c0 / P(j w)|^2 = 1/2.
  auto squared = [&](double w) { return std::norm(c[0] / evaluate(c, Complex(0, w))); };
  double lo = 0;
  double hi = 1;
  while (squared(hi) > 0.5) hi *= 2;
  for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
    const double mid = (lo + hi) / 2;
    (squared(mid) > 0.5 ? lo : hi) = mid;
  }
  const double w3 = (lo + hi) / 2;
  std::vector<Complex> poles;
  for (const Complex& p : roots(c)) {
    if (p.imag() > -1e-9) poles.emplace_back(p.real() / w3, std::max(0.0, p.imag()) / w3);
  }
  return poles;
}

// The sections of one prototype pole (pair), its corner moved to fc.
FilterSection poleSection(Pass pass, Complex p, double fc) {
  FilterSection s;
  s.f0 = fc;
  const double a = -p.real();
  if (p.imag() < 1e-9) {  // real pole: a / (u + a), or its high-pass image a u / (1 + a u)
    s.num = pass == Pass::Low ? std::array<double, 3>{a, 0, 0} : std::array<double, 3>{0, a, 0};
    s.den = pass == Pass::Low ? std::array<double, 3>{a, 1, 0} : std::array<double, 3>{1, a, 0};
    return s;
  }
  const double m = std::norm(p);
  s.num = pass == Pass::Low ? std::array<double, 3>{m, 0, 0} : std::array<double, 3>{0, 0, m};
  s.den =
      pass == Pass::Low ? std::array<double, 3>{m, 2 * a, 1} : std::array<double, 3>{1, 2 * a, m};
  return s;
}

FilterChain fromPoles(Pass pass, const std::vector<Complex>& poles, double fc) {
  FilterChain chain;
  for (const Complex& p : poles) chain.push_back(poleSection(pass, p, fc));
  return chain;
}

double amplitude(double gain_db) {
  return std::pow(10.0, gain_db / 40);
}

Complex times(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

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
  double inverseScale = 1;
  double delayWeight = 0;  // -(the sign of its argument in the phase) / (2 pi scale)
  int degree = 0;
  std::vector<double> even{1}, odd{0};

  // Its value, the slope of its argument (times the delay's weight) over its
  // norm, and the norm: the quotients are left to one division for the chain.
  template <class T>
  struct Value {
    Cx<T> z{T(1), T(0)};
    T turn = T(0);
    T norm = T(1);
  };
  template <class T>
  [[gnu::always_inline]] Value<T> at(const T& frequency_hz) const {
    const T x = frequency_hz * T(inverseScale);
    const T y = x * x;
    T e;
    T de;
    T o;
    T dO;
    hornerWithSlope(even, y, e, de);
    hornerWithSlope(odd, y, o, dO);
    // d arg / dx = (E O + 2 y (E O' - O E')) / |P|^2.
    return {
        {e, x * o}, T(delayWeight) * (e * o + T(2) * y * (e * dO - o * de)), e * e + y * (o * o)};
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
  explicit PreparedChain(const FilterChain& chain) {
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
          (numerator ? topMonomial_ : bottomMonomial_)
              .add(p[static_cast<size_t>(i)], f.inverseF0, i);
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

  // Makes the folded form for points from lowestHz to highestHz: false (and
  // the factors stay the only form) where it does not apply or its figures
  // would leave the range of doubles.
  bool fold(double lowestHz, double highestHz) {
    struct Kind {
      const std::vector<Factor>* factors;
      bool mirrored;
      double sign;  // of its argument in the phase
      FoldedGroup* group;
    } kinds[] = {{&upperNumerators_, false, 1, &folded_[0]},
                 {&lowerNumerators_, true, -1, &folded_[1]},
                 {&upperDenominators_, false, -1, &folded_[2]},
                 {&lowerDenominators_, true, 1, &folded_[3]}};
    std::vector<std::pair<double, double>> steps;  // a quarter turn up or down at a frequency
    double firstEstimate = 0;
    double reach = 0;
    for (const Kind& kind : kinds) {
      FoldedGroup& g = *kind.group;
      g = FoldedGroup{};
      if (kind.factors->empty()) continue;
      double logScale = 0;
      for (const Factor& f : *kind.factors) logScale -= std::log(f.inverseF0);
      const double scale = std::exp(logScale / static_cast<double>(kind.factors->size()));
      std::vector<double> a{1};
      for (const Factor& f : *kind.factors) {
        const double r = scale * f.inverseF0;
        const double p1 = kind.mirrored ? -f.p[1] : f.p[1];
        // Only factors with both roots in the left half plane.
        if (!(f.p[0] > 0 && p1 > 0 && f.p[2] >= 0)) return false;
        const std::array<double, 3> q{f.p[0], p1 * r, f.p[2] * r * r};
        std::vector<double> b(a.size() + 2, 0.0);
        for (size_t i = 0; i < a.size(); ++i) {
          for (size_t j = 0; j < 3; ++j) b[i + j] += a[i] * q[j];
        }
        a = std::move(b);
      }
      while (a.back() == 0) a.pop_back();
      g.degree = static_cast<int>(a.size()) - 1;
      g.inverseScale = 1 / scale;
      g.delayWeight = -kind.sign / (2 * kPi * scale);
      g.even.clear();
      g.odd.clear();
      for (size_t i = 0; i < a.size(); ++i) {
        const double alternating = (i / 2) % 2 == 0 ? a[i] : -a[i];
        (i % 2 == 0 ? g.even : g.odd).push_back(alternating);
      }
      if (g.odd.empty()) g.odd.push_back(0);
      // The decades of its largest magnitude over the points.
      double sum = 0;
      for (double v : a) sum += v;
      reach += std::abs(std::log10(sum)) + g.degree * std::max(0.0, std::log10(highestHz / scale));
      // Its quarter turns: n - 1 roots, alternately of E and of O, all real.
      std::vector<double> evenRoots;
      std::vector<double> oddRoots;
      if (!realRoots(g.even, evenRoots) || !realRoots(g.odd, oddRoots)) return false;
      if (evenRoots.size() + oddRoots.size() != static_cast<size_t>(g.degree - 1)) return false;
      double previous = 0;
      for (size_t k = 0; k + 1 < static_cast<size_t>(g.degree); ++k) {
        const double y = k % 2 == 0 ? evenRoots[k / 2] : oddRoots[k / 2];
        if (!(y > previous)) return false;
        previous = y;
        steps.emplace_back(scale * std::sqrt(y), kind.sign * kPi / 2);
      }
      // And between them each quarter in turn, as the signs of E and O show.
      for (size_t k = 0; k < static_cast<size_t>(g.degree); ++k) {
        const double below = k == 0 ? 0 : (k % 2 == 1 ? evenRoots[k / 2] : oddRoots[k / 2 - 1]);
        const double above = k + 1 == static_cast<size_t>(g.degree)
                                 ? 2 * below + 1
                                 : (k % 2 == 0 ? evenRoots[k / 2] : oddRoots[k / 2]);
        const double y = k == 0 ? above / 2 : std::sqrt(below * above);
        double e = 0;
        double o = 0;
        double unused = 0;
        hornerWithSlope(g.even, y, e, unused);
        hornerWithSlope(g.odd, y, o, unused);
        const bool eUp = k % 4 == 0 || k % 4 == 3;
        const bool oUp = k % 4 < 2;
        if ((e > 0) != eUp || ((o > 0) != oUp && g.degree > 1)) return false;
      }
      firstEstimate += kind.sign * kPi / 4;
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
    crossingsHz_.clear();
    estimates_.assign(1, firstEstimate);
    for (const auto& [f, turn] : steps) {
      crossingsHz_.push_back(f);
      estimates_.push_back(estimates_.back() + turn);
    }
    return true;
  }

  // Where the phase's estimate steps, rising, and the estimate below the first
  // step and after each: the phase (less the constant) to within a quarter
  // turn either way of each group, at the middle of the quarter each is in.
  const std::vector<double>& crossingsHz() const { return crossingsHz_; }
  const std::vector<double>& estimates() const { return estimates_; }

  // The chain in its folded form, given the estimate at each frequency.
  template <class T>
  [[gnu::always_inline]] ChainLanes<T> foldedAt(const T& frequency_hz, const T& estimate) const {
    using V = FoldedGroup::Value<T>;
    const V none;
    const V un = folded_[0].degree > 0 ? folded_[0].at(frequency_hz) : none;
    const V ln = folded_[1].degree > 0 ? folded_[1].at(frequency_hz) : none;
    const V ud = folded_[2].degree > 0 ? folded_[2].at(frequency_hz) : none;
    const V ld = folded_[3].degree > 0 ? folded_[3].at(frequency_hz) : none;
    // The lower groups were mirrored: their values are the conjugates.
    Cx<T> top = un.z;
    Cx<T> bottom = ud.z;
    if (folded_[1].degree > 0) top = top * conjugate(ln.z);
    if (folded_[3].degree > 0) bottom = bottom * conjugate(ld.z);
    top = topMonomial_.times(top, frequency_hz);
    const Cx<T> turned = bottomMonomial_.times(Cx<T>{T(1), T(0)}, frequency_hz);
    if (!bottomMonomial_.factors.empty()) bottom = bottom * turned;
    // One reciprocal for the gain's quotient and the four slopes'.
    const T above = un.norm * ln.norm;
    const T below = ud.norm * ld.norm;
    const T monomialNorm = norm(turned);
    const T reciprocal = T(1) / (above * below * monomialNorm);
    ChainLanes<T> c;
    c.gain = (reciprocal * above) * (top * conjugate(bottom));
    c.groupDelay = (reciprocal * monomialNorm) * (below * (un.turn * ln.norm + ln.turn * un.norm) +
                                                  above * (ud.turn * ld.norm + ld.turn * ud.norm));
    Cx<T> z = un.z;
    if (folded_[3].degree > 0) z = z * ld.z;
    Cx<T> away = ud.z;
    if (folded_[1].degree > 0) away = away * ln.z;
    z = z * conjugate(away);
    const T principal = argument(z.im, z.re);
    c.phaseRad = T(constantPhase_) + principal +
                 T(2 * kPi) * rounded((estimate - principal) * T(1 / (2 * kPi)));
    return c;
  }

 private:
  // The monomials of the numerators, or of the denominators, as one: each
  // p_i u^i at u = j f / f0 is p_i (f / f0)^i (a real, each at its own scale,
  // as the quadratics are) times j^i, and the j's are one turn for them all.
  struct Monomial {
    struct Term {
      double p = 1;
      double inverseF0 = 1;
      int power = 0;
    };
    std::vector<Term> factors;
    int power = 0;
    void add(double p, double inverseF0, int i) {
      factors.push_back({p, inverseF0, i});
      power += i;
    }
    template <class T>
    [[gnu::always_inline]] Cx<T> times(const Cx<T>& z, const T& frequency_hz) const {
      if (factors.empty()) return z;
      T m(1);
      for (const Term& f : factors) {
        const T x = frequency_hz * T(f.inverseF0);
        m = m * T(f.p);
        if (f.power > 0) m = m * x;
        if (f.power > 1) m = m * x;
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
  // The four kinds of factor, each multiplied out, and where the phase's
  // estimate steps a quarter turn.
  std::array<FoldedGroup, 4> folded_;
  std::vector<double> crossingsHz_;
  std::vector<double> estimates_;
};

}  // namespace

FilterChain passFilter(Pass pass, Family family, int order, double fc_hz) {
  checkFrequency(fc_hz, "frequency");
  if (order < 1 || order > kMaxFilterOrder) throw ModelError("a filter's order must be 1 to 8");
  switch (family) {
    case Family::Butterworth:
      return fromPoles(pass, butterworthPoles(order), fc_hz);
    case Family::LinkwitzRiley: {
      if (order % 2 != 0) throw ModelError("a Linkwitz-Riley filter's order must be even");
      FilterChain chain = fromPoles(pass, butterworthPoles(order / 2), fc_hz);
      const FilterChain half = chain;
      chain.insert(chain.end(), half.begin(), half.end());
      return chain;
    }
    case Family::Bessel:
      break;
  }
  return fromPoles(pass, besselPoles(order), fc_hz);
}

FilterChain secondOrder(Pass pass, double f_hz, double q) {
  checkFrequency(f_hz, "frequency");
  checkQ(q);
  FilterSection s;
  s.f0 = f_hz;
  s.num = pass == Pass::Low ? std::array<double, 3>{1, 0, 0} : std::array<double, 3>{0, 0, 1};
  s.den = {1, 1 / q, 1};
  return {s};
}

FilterChain linkwitzTransform(double f0_hz, double q0, double fp_hz, double qp) {
  checkFrequency(f0_hz, "f0");
  checkFrequency(fp_hz, "fp");
  checkQ(q0);
  checkQ(qp);
  // (s^2 + s w0/q0 + w0^2) / (s^2 + s wp/qp + wp^2), in u = s / wp.
  const double r = f0_hz / fp_hz;
  FilterSection s;
  s.f0 = fp_hz;
  s.num = {r * r, r / q0, 1};
  s.den = {1, 1 / qp, 1};
  return {s};
}

FilterChain peakingEq(double f_hz, double gain_db, double q) {
  checkFrequency(f_hz, "frequency");
  checkQ(q);
  checkGain(gain_db);
  const double a = amplitude(gain_db);
  FilterSection s;
  s.f0 = f_hz;
  s.num = {1, a / q, 1};
  s.den = {1, 1 / (a * q), 1};
  return {s};
}

FilterChain lowShelf(double f_hz, double gain_db, double q) {
  checkFrequency(f_hz, "frequency");
  checkQ(q);
  checkGain(gain_db);
  const double a = amplitude(gain_db);
  const double b = std::sqrt(a) / q;
  FilterSection s;
  s.f0 = f_hz;
  s.num = {a * a, a * b, a};
  s.den = {1, b, a};
  return {s};
}

FilterChain highShelf(double f_hz, double gain_db, double q) {
  checkFrequency(f_hz, "frequency");
  checkQ(q);
  checkGain(gain_db);
  const double a = amplitude(gain_db);
  const double b = std::sqrt(a) / q;
  FilterSection s;
  s.f0 = f_hz;
  s.num = {a, a * b, a * a};
  s.den = {a, b, 1};
  return {s};
}

FilterChain flatGain(double gain_db) {
  checkGain(gain_db);
  FilterSection s;
  s.num = {std::pow(10.0, gain_db / 20), 0, 0};
  return {s};
}

FilterChain allPass(double f_hz, double q) {
  checkFrequency(f_hz, "frequency");
  if (!(std::isfinite(q) && q >= 0)) throw ModelError("a filter's Q must be above 0");
  FilterSection s;
  s.f0 = f_hz;
  if (q == 0) {
    s.num = {1, -1, 0};
    s.den = {1, 1, 0};
  } else {
    s.num = {1, -1 / q, 1};
    s.den = {1, 1 / q, 1};
  }
  return {s};
}

ChainPoint chainAt(const FilterChain& chain, double frequency_hz) {
  return PreparedChain(chain).at(frequency_hz);
}

namespace {

[[gnu::always_inline]] inline void applyPoint(const ChainPoint& c, SystemPoint& point) {
  point.current = times(point.current, c.gain);
  point.coneVelocity = times(point.coneVelocity, c.gain);
  point.boxPressure = times(point.boxPressure, c.gain);
  point.portFlow = times(point.portFlow, c.gain);
  point.rearPressure = times(point.rearPressure, c.gain);
  point.rearPortFlow = times(point.rearPortFlow, c.gain);
  point.pressure = times(point.pressure, c.gain);
  point.phaseDeg += c.phaseRad * 180 / kPi;
  point.groupDelay += c.groupDelay;
}

}  // namespace

void applyChain(const FilterChain& chain, SystemPoint& point) {
  if (!chain.empty()) applyPoint(chainAt(chain, point.frequency), point);
}

namespace {

// Four points at a time, the rest padded with the last frequency. On x86-64 a
// second copy for processors with AVX2, chosen when the program loads, holds
// the four lanes in one register each (the same operations, the same results).
SONAVENT_LANE_CLONES void applyInLanes(const PreparedChain& prepared, SystemPoint* points,
                                       size_t n) {
  using L = Lanes4;
  constexpr size_t kLanes = L::kCount;
  for (size_t i = 0; i < n; i += kLanes) {
    std::array<double, kLanes> f{};
    for (size_t k = 0; k < kLanes; ++k) f[k] = points[std::min(i + k, n - 1)].frequency;
    const ChainLanes<L> c = prepared.at(loadLanes<L>(f.data()));
    for (size_t k = 0; k < kLanes && i + k < n; ++k) {
      const int lane_k = static_cast<int>(k);
      applyPoint({lane(c.gain, lane_k), laneOf(c.phaseRad, lane_k), laneOf(c.groupDelay, lane_k)},
                 points[i + k]);
    }
  }
}

// The same from the folded form: a handful of operations for each degree of
// the chain, where the factors take some thirty each. A block of points is
// worked out first and then applied, so that the processor keeps several
// groups of four in flight: each waits mostly on its arctangent's chain.
SONAVENT_LANE_CLONES void applyFoldedInLanes(const PreparedChain& prepared, SystemPoint* points,
                                             size_t n) {
  using L = Lanes4;
  constexpr size_t kLanes = L::kCount;
  constexpr size_t kBlock = 16 * kLanes;
  // Where the last point's estimate stood: a rising sweep moves a step or two.
  const double* crossings = prepared.crossingsHz().data();
  const size_t steps = prepared.crossingsHz().size();
  const double* estimates = prepared.estimates().data();
  size_t step = 0;
  std::array<double, kBlock> f{};
  std::array<double, kBlock> e{};
  std::array<ChainLanes<L>, kBlock / kLanes> c;
  for (size_t from = 0; from < n; from += kBlock) {
    const size_t count = std::min(kBlock, n - from);
    for (size_t k = 0; k < kBlock; ++k) {
      f[k] = points[from + std::min(k, count - 1)].frequency;
      while (step < steps && f[k] >= crossings[step]) ++step;
      while (step > 0 && f[k] < crossings[step - 1]) --step;
      e[k] = estimates[step];
    }
    for (size_t j = 0; j * kLanes < count; ++j) {
      c[j] = prepared.foldedAt(loadLanes<L>(&f[j * kLanes]), loadLanes<L>(&e[j * kLanes]));
    }
    for (size_t k = 0; k < count; ++k) {
      const ChainLanes<L>& g = c[k / kLanes];
      const int lane_k = static_cast<int>(k % kLanes);
      applyPoint({lane(g.gain, lane_k), laneOf(g.phaseRad, lane_k), laneOf(g.groupDelay, lane_k)},
                 points[from + k]);
    }
  }
}

// Below this many points the folded form's making costs more than it saves.
constexpr size_t kFoldedFrom = 512;

}  // namespace

void applyChain(const FilterChain& chain, std::vector<SystemPoint>& points) {
  if (chain.empty() || points.empty()) return;
  PreparedChain prepared(chain);
  if (points.size() >= kFoldedFrom) {
    double lowest = points[0].frequency;
    double highest = lowest;
    for (const SystemPoint& p : points) {
      lowest = std::min(lowest, p.frequency);
      highest = std::max(highest, p.frequency);
    }
    if (lowest > 0 && std::isfinite(highest) && prepared.fold(lowest, highest)) {
      applyFoldedInLanes(prepared, points.data(), points.size());
      return;
    }
  }
  applyInLanes(prepared, points.data(), points.size());
}

MaxOutput maxOutput(const Loudspeaker& speaker, const FilterChain& chain,
                    const SystemPoint& filtered, double portSpeedLimit) {
  MaxOutput out = maxOutput(speaker, filtered, portSpeedLimit);
  if (chain.empty() || !out.thermalPower) return out;
  const double g = std::abs(chainAt(chain, filtered.frequency).gain);
  *out.thermalPower /= g * g;
  const double re = speaker.circuit().re;
  double least = *out.thermalPower;
  out.limit = Limit::Thermal;
  for (auto [limit, power] : {std::pair{Limit::Excursion, out.excursionPower},
                              std::pair{Limit::PortSpeed, out.portSpeedPower},
                              std::pair{Limit::RadiatorExcursion, out.radiatorPower}}) {
    if (power && *power < least) {
      least = *power;
      out.limit = limit;
    }
  }
  out.voltage = voltageForPower(least, re);
  out.splDb = splDb(filtered) + 20 * std::log10(*out.voltage / speaker.drive().voltage);
  return out;
}

}  // namespace sv::model
