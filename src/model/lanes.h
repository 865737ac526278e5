#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <type_traits>

// Arithmetic on several frequencies at once: the model's solver and the filter
// chain work on four points together in the compilers' vector type, one
// instruction for the four, and on one point in plain doubles by the same code.

// Only where optimised: a clone may call only inlined helpers, since a vector
// argument or result passes differently with and without AVX.
// A declaration and a function's name are not expressions to put in brackets.
// NOLINTBEGIN(bugprone-macro-parentheses)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define SONAVENT_LANE_CLONES [[gnu::target_clones("avx2", "default")]]
#define SONAVENT_FUSED_INSTRUCTION 1
// A function defined twice from one body (function<Instruction> arguments),
// the second for processors with AVX2 and FMA, chosen when the program loads:
// there multiplyAdd (below) is the fused instruction. (A target_clones clone
// can name no more than one of them.) Only calls from where both are seen
// reach the second; like a clone, it takes and gives no vector by value.
#define SONAVENT_FUSED_VERSIONS(declaration, function, arguments) \
  [[gnu::target("default")]] declaration {                        \
    function<false> arguments;                                    \
  }                                                               \
  [[gnu::target("avx2,fma"), gnu::flatten]] declaration {         \
    function<true> arguments;                                     \
  }
#else
#define SONAVENT_LANE_CLONES
#define SONAVENT_FUSED_VERSIONS(declaration, function, arguments) \
  declaration {                                                   \
    function<false> arguments;                                    \
  }
#endif
// NOLINTEND(bugprone-macro-parentheses)

namespace sv::model {

// Several values worked on together, in the compilers' vector type: the same
// arithmetic on each lane, one instruction per register, so that the lanes'
// chains of divisions overlap. A single point works on plain doubles.
template <int N>
struct Lanes {
  static constexpr int kCount = N;
  typedef double Vector __attribute__((vector_size(N * sizeof(double))));
  Vector v{};
  Lanes() = default;
  Lanes(double x) : v(Vector{} + x) {}  // NOLINT(google-explicit-constructor): a broadcast
  Lanes(const Vector& x) : v(x) {}      // NOLINT(google-explicit-constructor)
  [[gnu::always_inline]] friend Lanes operator+(const Lanes& a, const Lanes& b) {
    return a.v + b.v;
  }
  [[gnu::always_inline]] friend Lanes operator-(const Lanes& a, const Lanes& b) {
    return a.v - b.v;
  }
  [[gnu::always_inline]] friend Lanes operator*(const Lanes& a, const Lanes& b) {
    return a.v * b.v;
  }
  [[gnu::always_inline]] friend Lanes operator/(const Lanes& a, const Lanes& b) {
    return a.v / b.v;
  }
};
using Lanes4 = Lanes<4>;
using Vector4 = Lanes4::Vector;

template <class T>
struct Twin;
template <class T>
inline constexpr bool kIsTwin = false;
template <class T>
inline constexpr bool kIsTwin<Twin<T>> = true;

template <class T>
constexpr int laneCount() {
  if constexpr (std::is_same_v<T, double>) {
    return 1;
  } else {
    return T::kCount;
  }
}
[[gnu::always_inline]] inline double laneOf(double x, int) {
  return x;
}
template <int N>
[[gnu::always_inline]] inline double laneOf(const Lanes<N>& x, int k) {
  return x.v[k];
}
template <class T>
[[gnu::always_inline]] inline T loadLanes(const double* x) {
  if constexpr (std::is_same_v<T, double>) {
    return *x;
  } else if constexpr (kIsTwin<T>) {
    using Half = decltype(T::a);
    return T(loadLanes<Half>(x), loadLanes<Half>(x + laneCount<Half>()));
  } else {
    T r;
    for (int k = 0; k < T::kCount; ++k) r.v[k] = x[k];
    return r;
  }
}

#ifdef SONAVENT_FUSED_INSTRUCTION
// The processor's fused multiply-add in four lanes, for a function for
// processors with FMA, which takes it in whole (flatten): a function without
// cannot inline it.
[[gnu::target("avx2,fma")]] inline Lanes4 fusedInstruction(const Lanes4& a, const Lanes4& b,
                                                           const Lanes4& c) {
  return __builtin_ia32_vfmaddpd256(a.v, b.v, c.v);
}
#endif

// a b + c in each lane: rounded once where the processor's fused instruction
// is to hand (Instruction, in the second of SONAVENT_FUSED_VERSIONS, or where
// the compiler knows every processor of the target has it), otherwise the
// product rounded first. The C library's fma would round the same everywhere,
// but costs a call each, and tens of nanoseconds where the processor has no
// instruction for it, which is more than the rest of a sweep.
template <bool Instruction>
[[gnu::always_inline]] inline double multiplyAdd(double a, double b, double c) {
#ifdef __FP_FAST_FMA
  return __builtin_fma(a, b, c);
#else
  return a * b + c;
#endif
}
template <bool Instruction, int N>
[[gnu::always_inline]] inline Lanes<N> multiplyAdd(const Lanes<N>& a, const Lanes<N>& b,
                                                   const Lanes<N>& c) {
#ifdef SONAVENT_FUSED_INSTRUCTION
  if constexpr (Instruction && N == 4) return fusedInstruction(a, b, c);
#endif
#ifdef __FP_FAST_FMA
  Lanes<N> r;
  for (int k = 0; k < N; ++k) r.v[k] = __builtin_fma(a.v[k], b.v[k], c.v[k]);
  return r;
#else
  return a * b + c;
#endif
}

// The lanes written out in order, as loadLanes reads them.
template <class T>
[[gnu::always_inline]] inline void storeLanes(const T& x, double* to) {
  if constexpr (std::is_same_v<T, double>) {
    *to = x;
  } else if constexpr (kIsTwin<T>) {
    storeLanes(x.a, to);
    storeLanes(x.b, to + laneCount<decltype(T::a)>());
  } else {
    __builtin_memcpy(to, &x.v, sizeof x.v);
  }
}

// A constant made ready in four lanes once, where a broadcast at each use
// takes two instructions in a clone; a single point takes its first lane.
// Kept as plain doubles: the heap aligns no further than 16 bytes.
using Splat = std::array<double, 4>;
inline Splat splat(double x) {
  return {x, x, x, x};
}
template <class T>
[[gnu::always_inline]] inline T fromSplat(const Splat& c) {
  if constexpr (std::is_same_v<T, double>) {
    return c[0];
  } else if constexpr (kIsTwin<T>) {
    const auto half = fromSplat<decltype(T::a)>(c);
    return T(half, half);
  } else {
    static_assert(std::is_same_v<T, Lanes4>);
    return loadLanes<T>(c.data());
  }
}

// The circuit's complex arithmetic, written out: std::complex's operators
// guard every product and quotient against infinities and NaNs (a library call
// for each quotient), which this circuit never meets (its magnitudes are far
// from both ends of the range), and the guards keep the loop from the registers.
template <class T>
struct Cx {
  T re = 0;
  T im = 0;
  [[gnu::always_inline]] friend Cx operator+(const Cx& a, const Cx& b) {
    return {a.re + b.re, a.im + b.im};
  }
  [[gnu::always_inline]] friend Cx operator-(const Cx& a, const Cx& b) {
    return {a.re - b.re, a.im - b.im};
  }
  [[gnu::always_inline]] friend Cx operator*(const Cx& a, const Cx& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
  }
  [[gnu::always_inline]] friend Cx operator*(const T& a, const Cx& b) {
    return {a * b.re, a * b.im};
  }
};
template <class T>
[[gnu::always_inline]] inline T norm(const Cx<T>& z) {
  return z.re * z.re + z.im * z.im;
}
template <class T>
[[gnu::always_inline]] inline Cx<T> reciprocal(const Cx<T>& z) {
  const T scale = T(1) / norm(z);
  return {z.re * scale, T(0) - z.im * scale};
}
// j times a real.
template <class T>
[[gnu::always_inline]] inline Cx<T> imaginary(const T& x) {
  return {T(0), x};
}
template <class T>
[[gnu::always_inline]] inline std::complex<double> lane(const Cx<T>& z, int k) {
  return {laneOf(z.re, k), laneOf(z.im, k)};
}

// 1 in each lane where x >= 0, else 0: a choice made by arithmetic, the same
// for one value and for lanes.
[[gnu::always_inline]] inline double nonNegative(double x) {
  return x >= 0 ? 1 : 0;
}
template <int N>
[[gnu::always_inline]] inline Lanes<N> nonNegative(const Lanes<N>& x) {
  using V = typename Lanes<N>::Vector;
  const V zero{};
  const V one = zero + 1;
  return x.v >= zero ? one : zero;
}
// Where x < y, in each lane: a mask for select and negatedWhere, one
// comparison for one value and for lanes alike.
[[gnu::always_inline]] inline bool less(double x, double y) {
  return x < y;
}
template <int N>
struct LaneMask {
  typedef std::int64_t Bits __attribute__((vector_size(N * sizeof(double))));
  Bits m;  // all ones where it holds
};
template <int N>
[[gnu::always_inline]] inline LaneMask<N> less(const Lanes<N>& x, const Lanes<N>& y) {
  return {x.v < y.v};
}
// a where m holds, else b.
[[gnu::always_inline]] inline double select(bool m, double a, double b) {
  return m ? a : b;
}
template <int N>
[[gnu::always_inline]] inline Lanes<N> select(const LaneMask<N>& m, const Lanes<N>& a,
                                              const Lanes<N>& b) {
  return m.m ? a.v : b.v;
}
// -x where m holds, else x: in lanes, the sign bit turned.
[[gnu::always_inline]] inline double negatedWhere(bool m, double x) {
  return m ? -x : x;
}
template <int N>
[[gnu::always_inline]] inline Lanes<N> negatedWhere(const LaneMask<N>& m, const Lanes<N>& x) {
  using Bits = typename LaneMask<N>::Bits;
  const Bits sign = m.m & std::numeric_limits<std::int64_t>::min();
  return __builtin_bit_cast(typename Lanes<N>::Vector, __builtin_bit_cast(Bits, x.v) ^ sign);
}
[[gnu::always_inline]] inline double absolute(double x) {
  return std::fabs(x);
}
template <int N>
[[gnu::always_inline]] inline Lanes<N> absolute(const Lanes<N>& x) {
  typedef std::int64_t Bits __attribute__((vector_size(N * sizeof(double))));
  return __builtin_bit_cast(
      typename Lanes<N>::Vector,
      __builtin_bit_cast(Bits, x.v) & std::numeric_limits<std::int64_t>::max());
}

// The nearest whole number to a value well within 2^51 (halves to even):
// adding and taking away 1.5 * 2^52 leaves no fraction, in any lane.
template <class T>
[[gnu::always_inline]] inline T rounded(const T& x) {
  const T shift(6755399441055744.0);
  return (x + shift) - shift;
}

// 2^-e for the binary exponent e of |x| (from 2^-1022 up; 0 gives 2^1023), a
// power of two, so that x times it is exact and lies in [1, 2).
[[gnu::always_inline]] inline double inverseBinaryScale(double x) {
  constexpr std::uint64_t kExponent = 0x7FF0000000000000;
  constexpr std::uint64_t kLargest = 0x7FD0000000000000;
  const std::uint64_t e = std::min(std::bit_cast<std::uint64_t>(x) & kExponent, kLargest);
  return std::bit_cast<double>(0x7FE0000000000000 - e);
}
template <int N>
[[gnu::always_inline]] inline Lanes<N> inverseBinaryScale(const Lanes<N>& x) {
  typedef std::int64_t Bits __attribute__((vector_size(N * sizeof(double))));
  Bits e = __builtin_bit_cast(Bits, x.v) & 0x7FF0000000000000;
  e = e > 0x7FD0000000000000 ? 0x7FD0000000000000 : e;
  return __builtin_bit_cast(typename Lanes<N>::Vector, 0x7FE0000000000000 - e);
}

// Two sets of lanes worked side by side: the same code, with two independent
// chains of arithmetic interleaved for the processor to overlap, where one
// chain alone would keep it waiting on each result in turn.
template <class T>
struct Twin {
  static constexpr int kCount = 2 * laneCount<T>();
  T a, b;
  Twin() = default;
  Twin(double x) : a(x), b(x) {}  // NOLINT(google-explicit-constructor): a broadcast
  Twin(const T& x, const T& y) : a(x), b(y) {}
  [[gnu::always_inline]] friend Twin operator+(const Twin& x, const Twin& y) {
    return {x.a + y.a, x.b + y.b};
  }
  [[gnu::always_inline]] friend Twin operator-(const Twin& x, const Twin& y) {
    return {x.a - y.a, x.b - y.b};
  }
  [[gnu::always_inline]] friend Twin operator*(const Twin& x, const Twin& y) {
    return {x.a * y.a, x.b * y.b};
  }
  [[gnu::always_inline]] friend Twin operator/(const Twin& x, const Twin& y) {
    return {x.a / y.a, x.b / y.b};
  }
};
template <class T>
[[gnu::always_inline]] inline double laneOf(const Twin<T>& x, int k) {
  constexpr int kHalf = laneCount<T>();
  return k < kHalf ? laneOf(x.a, k) : laneOf(x.b, k - kHalf);
}
template <bool Instruction, class T>
[[gnu::always_inline]] inline Twin<T> multiplyAdd(const Twin<T>& a, const Twin<T>& b,
                                                  const Twin<T>& c) {
  return {multiplyAdd<Instruction>(a.a, b.a, c.a), multiplyAdd<Instruction>(a.b, b.b, c.b)};
}
template <class T>
[[gnu::always_inline]] inline Twin<T> nonNegative(const Twin<T>& x) {
  return {nonNegative(x.a), nonNegative(x.b)};
}
template <class T>
struct TwinMask {
  decltype(less(T{}, T{})) a, b;
};
template <class T>
[[gnu::always_inline]] inline TwinMask<T> less(const Twin<T>& x, const Twin<T>& y) {
  return {less(x.a, y.a), less(x.b, y.b)};
}
template <class T>
[[gnu::always_inline]] inline Twin<T> select(const TwinMask<T>& m, const Twin<T>& x,
                                             const Twin<T>& y) {
  return {select(m.a, x.a, y.a), select(m.b, x.b, y.b)};
}
template <class T>
[[gnu::always_inline]] inline Twin<T> negatedWhere(const TwinMask<T>& m, const Twin<T>& x) {
  return {negatedWhere(m.a, x.a), negatedWhere(m.b, x.b)};
}
template <class T>
[[gnu::always_inline]] inline Twin<T> absolute(const Twin<T>& x) {
  return {absolute(x.a), absolute(x.b)};
}
template <class T>
[[gnu::always_inline]] inline Twin<T> inverseBinaryScale(const Twin<T>& x) {
  return {inverseBinaryScale(x.a), inverseBinaryScale(x.b)};
}

// The argument of x + j y with its one division left to the caller, who may
// share it with others: high + (sign * numerator / denominator + low).
template <class T>
struct Argument {
  T high, low, sign, numerator, denominator;
  [[gnu::always_inline]] T given(const T& quotient) const { return high + (sign * quotient + low); }
};

// The argument of x + j y, -pi to pi, as the C library's atan2 gives it to a
// few units in the last place, in each lane: the smaller magnitude over the
// larger, taken about 1 where it is above 0.66 (atan t = pi/4 + atan((t - 1) /
// (t + 1))), and a rational function of degree 4 over 5 in t^2 there
// (Cephes's). Both quotients are made one: with t = a / b, t (1 + t^2 p / q) is
// a (W^5 q + A W^4 p) / (b W^5 q) in A = a^2 and W = b^2, both scaled by a power
// of two first so that W^5 stays in range.
template <class T>
[[gnu::always_inline]] inline Argument<T> argumentParts(const T& y, const T& x) {
  constexpr double kHalfPi = 1.57079632679489661923;
  constexpr double kQuarterPi = 0.78539816339744830962;
  constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 less its double
  const T ax = absolute(x);
  const T ay = absolute(y);
  const auto swapped = less(ax, ay);
  const T larger = select(swapped, ay, ax);
  const T scale = inverseBinaryScale(larger);
  const T small = scale * select(swapped, ax, ay);
  const T large = scale * larger;
  // Above 0.66: (t - 1) / (t + 1); both 0 (large is 0 or in [1, 2) now): an
  // argument of 0, not 0 / 0.
  const auto reduced = less(T(0.66) * large, small);
  const T a = select(reduced, small - large, small);
  const T b = select(reduced, small + large, large) + select(less(large, T(0.5)), T(1), T(0));
  const T aa = a * a;
  const T w = b * b;
  const T w2 = w * w;
  const T w3 = w2 * w;
  const T w4 = w3 * w;
  const T p = (((T(-8.750608600031904122785e-1) * aa + T(-1.615753718733365076637e1) * w) * aa +
                T(-7.500855792314704667340e1) * w2) *
                   aa +
               T(-1.228866684490136173410e2) * w3) *
                  aa +
              T(-6.485021904942025371773e1) * w4;
  const T q =
      ((((aa + T(2.485846490142306297962e1) * w) * aa + T(1.650270098316988542046e2) * w2) * aa +
        T(4.328810604912902668951e2) * w3) *
           aa +
       T(4.853903996359136964868e2) * w4) *
          aa +
      T(1.945506571482613964425e2) * (w4 * w);
  Argument<T> r;
  r.numerator = a * (q + aa * p);
  r.denominator = b * q;
  r.high = select(reduced, T(kQuarterPi), T(0));
  r.low = select(reduced, T(0.5 * kMoreBits), T(0));
  // Swapped: pi/2 less it; x below 0: pi less that; y below 0: less than 0.
  r.high = select(swapped, T(kHalfPi) - r.high, r.high);
  r.low = select(swapped, T(kMoreBits) - r.low, r.low);
  r.sign = select(swapped, T(-1), T(1));
  const auto left = less(x, T(0));
  r.high = select(left, T(2 * kHalfPi) - r.high, r.high);
  r.low = select(left, T(2 * kMoreBits) - r.low, r.low);
  r.sign = negatedWhere(left, r.sign);
  const auto below = less(y, T(0));
  r.high = negatedWhere(below, r.high);
  r.low = negatedWhere(below, r.low);
  r.sign = negatedWhere(below, r.sign);
  return r;
}

template <class T>
[[gnu::always_inline]] inline T argument(const T& y, const T& x) {
  const Argument<T> r = argumentParts(y, x);
  return r.given(r.numerator / r.denominator);
}

}  // namespace sv::model
