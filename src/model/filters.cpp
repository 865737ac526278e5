#include "model/filters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/air.h"
#include "model/chain_lanes.h"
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
  point.phaseDeg += c.phaseRad * kDegreesPerRadian;
  point.groupDelay += c.groupDelay;
}

}  // namespace

void applyChain(const FilterChain& chain, SystemPoint& point) {
  if (!chain.empty()) applyPoint(chainAt(chain, point.frequency), point);
}

ChainResponse::ChainResponse() = default;
ChainResponse::ChainResponse(const FilterChain& chain)
    : prepared_(chain.empty() ? nullptr : std::make_unique<PreparedChain>(chain)) {}
ChainResponse::ChainResponse(ChainResponse&&) noexcept = default;
ChainResponse& ChainResponse::operator=(ChainResponse&&) noexcept = default;
ChainResponse::~ChainResponse() = default;

ChainPoint ChainResponse::at(double frequency_hz) const {
  return prepared_ ? prepared_->at(frequency_hz) : ChainPoint{};
}

void ChainResponse::apply(SystemPoint& point) const {
  if (prepared_) applyPoint(prepared_->at(point.frequency), point);
}

namespace {

// Four points at a time, the rest padded with the last frequency. On x86-64 a
// second copy for processors with AVX2 and FMA, chosen when the program loads,
// holds the four lanes in one register each and fuses the polynomials'
// multiply-adds (which moves the last bits of some figures).
template <bool Instruction>
[[gnu::always_inline]] inline void applyFourAtATime(const PreparedChain& prepared,
                                                    SystemPoint* points, size_t n) {
  using L = Lanes4;
  constexpr size_t kLanes = L::kCount;
  size_t step = 0;
  for (size_t i = 0; i < n; i += kLanes) {
    std::array<double, kLanes> f{};
    for (size_t k = 0; k < kLanes; ++k) f[k] = points[std::min(i + k, n - 1)].frequency;
    const ChainLanes<L> c = prepared.lanesAt<L, Instruction>(f.data(), step);
    for (size_t k = 0; k < kLanes && i + k < n; ++k) {
      const int lane_k = static_cast<int>(k);
      applyPoint({lane(c.gain, lane_k), laneOf(c.phaseRad, lane_k), laneOf(c.groupDelay, lane_k)},
                 points[i + k]);
    }
  }
}

SONAVENT_FUSED_VERSIONS(void applyInLanes(const PreparedChain& prepared, SystemPoint* points,
                                          size_t n),
                        applyFourAtATime, (prepared, points, n))

}  // namespace

void applyChain(const FilterChain& chain, std::vector<SystemPoint>& points) {
  if (chain.empty() || points.empty()) return;
  PreparedChain prepared(chain);
  double lowest = points[0].frequency;
  double highest = lowest;
  for (const SystemPoint& p : points) {
    lowest = std::min(lowest, p.frequency);
    highest = std::max(highest, p.frequency);
  }
  prepared.prepareFor(lowest, highest, points.size());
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
