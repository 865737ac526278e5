#include "model/loudspeaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "model/air.h"
#include "model/chain_lanes.h"
#include "model/lanes.h"

namespace sv::model {

// What one solution gives its points, in lanes: the unknowns the box has (the
// rest stay 0) and the figures read from them.
template <class T>
struct SolvedLanes {
  Cx<T> current, coneVelocity, boxPressure, portFlow, rearPressure, rearPortFlow;
  Cx<T> impedance, pressure;
  T groupDelay = T(0);
};

namespace {

using Complex = std::complex<double>;

// The unknowns, in the order of the system's rows and columns.
enum Unknown { kCurrent = 0, kVelocity = 1, kBoxPressure = 2, kPortFlow = 3 };

// A ladder network: each unknown couples only to its neighbours, so the system
// is tridiagonal. Every pivot of the elimination from the coil down has a
// positive real part (each is a passive element plus what lies behind it), so
// no pivoting is needed and the factorization serves a second right-hand side.
// The size is known when compiled, so that the loops unroll into registers.
template <int N, class T>
struct Ladder {
  using C = Cx<T>;
  std::array<T, N> lower{};     // row i, column i - 1: couplings are real
  std::array<C, N> diagonal{};  // row i, column i
  std::array<T, N> upper{};     // row i, column i + 1
  std::array<C, N> factor{};
  std::array<C, N> pivotInverse{};

  [[gnu::always_inline]] void factorize() {
    pivotInverse[0] = reciprocal(diagonal[0]);
    for (int i = 1; i < N; ++i) {
      factor[i] = lower[i] * pivotInverse[i - 1];
      pivotInverse[i] = reciprocal(diagonal[i] - upper[i - 1] * factor[i]);
    }
  }
  [[gnu::always_inline]] std::array<C, N> solve(std::array<C, N> r) const {
    for (int i = 1; i < N; ++i) r[i] = r[i] - factor[i] * r[i - 1];
    r[N - 1] = r[N - 1] * pivotInverse[N - 1];
    for (int i = N - 2; i >= 0; --i) r[i] = (r[i] - upper[i] * r[i + 1]) * pivotInverse[i];
    return r;
  }
};

// A small dense system for the networks of more than one branch, eliminated
// in place from the coil down with no pivoting (see box_network.h).
template <int N, class T>
struct DenseSystem {
  using C = Cx<T>;
  std::array<std::array<C, N>, N> a{};
  std::array<C, N> pivotInverse{};

  [[gnu::always_inline]] void factorize() {
    for (int k = 0; k < N; ++k) {
      pivotInverse[k] = reciprocal(a[k][k]);
      for (int i = k + 1; i < N; ++i) {
        a[i][k] = a[i][k] * pivotInverse[k];
        for (int j = k + 1; j < N; ++j) a[i][j] = a[i][j] - a[i][k] * a[k][j];
      }
    }
  }
  [[gnu::always_inline]] std::array<C, N> solve(std::array<C, N> r) const {
    for (int i = 1; i < N; ++i) {
      for (int k = 0; k < i; ++k) r[i] = r[i] - a[i][k] * r[k];
    }
    for (int i = N - 1; i >= 0; --i) {
      for (int j = i + 1; j < N; ++j) r[i] = r[i] - a[i][j] * r[j];
      r[i] = r[i] * pivotInverse[i];
    }
    return r;
  }
};

template <int N, class C>
C unknown(const std::array<C, N>& x, int i) {
  return i < N ? x[static_cast<size_t>(i)] : C{};
}

// The figures read from a solution's current and what it radiates (and its
// slope over angular frequency): the impedance, the pressure and its delay.
template <class T>
[[gnu::always_inline]] inline void radiate(SolvedLanes<T>& s, const T& w, double voltage,
                                           double radiation, const Cx<T>& radiated,
                                           const Cx<T>& radiatedSlope) {
  s.impedance = T(voltage) * reciprocal(s.current);
  s.pressure = imaginary(w * radiation) * radiated;
  // The slope of the pressure's phase: Im(radiatedSlope / radiated).
  s.groupDelay = (radiatedSlope.re * radiated.im - radiatedSlope.im * radiated.re) / norm(radiated);
}

void checkDrive(const Drive& drive) {
  if (!(std::isfinite(drive.voltage) && drive.voltage > 0)) {
    throw ModelError("the drive must be above 0");
  }
  if (!(std::isfinite(drive.distance) && drive.distance > 0)) {
    throw ModelError("the distance must be above 0");
  }
}

double degrees(double radians) {
  return radians * 180 / kPi;
}

SystemPoint withPhase(SystemPoint p) {
  p.phaseDeg = degrees(std::arg(p.pressure));
  return p;
}

// The reference frequency of a box's losses.
double lossFrequency(const DriverParameters& driver, const Box& box) {
  if (box.kind == BoxKind::Vented) return box.tuning;
  return driver.fs * std::sqrt(1 + driver.vas / box.volume);
}

}  // namespace

Loudspeaker::Loudspeaker(const DriverParameters& driver, const Box& box, const Drive& drive)
    : driver_(driver), circuit_(circuitOf(driver)), box_(box), drive_(drive) {
  checkBox(box);
  checkDrive(drive);
  const double solidAngle = drive.space == Space::Half ? 2 * kPi : 4 * kPi;
  radiation_ = kAirDensity / (solidAngle * drive.distance);
  stiffness_ = 1 / circuit_.cms;
  if (box.kind == BoxKind::FreeAir) return;
  if (box.kind != BoxKind::Sealed && box.kind != BoxKind::Vented) {
    network_ = boxNetwork(driver, circuit_, box);
    return;
  }
  cab_ = acousticCompliance(box.volume);
  const double w = 2 * kPi * lossFrequency(driver, box);
  rab_ = 1 / (w * cab_ * box.qa);
  gal_ = w * cab_ / box.ql;
  if (box.kind == BoxKind::Vented) {
    const double wb = 2 * kPi * box.tuning;
    map_ = 1 / (wb * wb * cab_);
    rap_ = wb * map_ / box.qp;
  }
}

// The coil's loop, the cone's forces, the box's flows and the port's pressure
// drop (as many as the box has), stamped with their slopes over angular
// frequency for the group delay, which the same factorization gives.
template <int N, class T>
[[gnu::always_inline]] inline SolvedLanes<T> Loudspeaker::solveAt(
    const double* frequencies_hz) const {
  using C = Cx<T>;
  const DriverCircuit& c = circuit_;
  const T w = T(2 * kPi) * loadLanes<T>(frequencies_hz);
  const T inverseW = T(1) / w;
  Ladder<N, T> a;
  std::array<C, N> slope{};  // of the diagonal; the rest is constant

  a.diagonal[kCurrent] = {c.re, w * c.le};
  a.upper[kCurrent] = c.bl;
  slope[kCurrent] = imaginary(T(c.le));

  a.lower[kVelocity] = -c.bl;
  a.diagonal[kVelocity] = {c.rms, w * c.mms - inverseW * stiffness_};
  slope[kVelocity] = imaginary(c.mms + inverseW * inverseW * stiffness_);

  if constexpr (N > kBoxPressure) {
    const C inverseSeries = reciprocal(C{1, w * (cab_ * rab_)});
    a.upper[kVelocity] = -c.sd;
    a.lower[kBoxPressure] = c.sd;
    a.diagonal[kBoxPressure] = C{gal_, 0} + imaginary(w * cab_) * inverseSeries;
    slope[kBoxPressure] = imaginary(T(cab_)) * (inverseSeries * inverseSeries);
  }
  if constexpr (N > kPortFlow) {
    a.upper[kBoxPressure] = 1;
    a.lower[kPortFlow] = -1;
    a.diagonal[kPortFlow] = {rap_, w * map_};
    slope[kPortFlow] = imaginary(T(map_));
  }

  std::array<C, N> b{};
  b[kCurrent] = {drive_.voltage, 0};
  a.factorize();
  const std::array<C, N> x = a.solve(b);
  std::array<C, N> rate{};
  for (size_t i = 0; i < N; ++i) rate[i] = T(-1) * (slope[i] * x[i]);
  const std::array<C, N> dx = a.solve(rate);

  // What leaves the box's compliance is what radiates: cone, port and leak.
  const C radiated =
      T(c.sd) * x[kVelocity] + unknown<N>(x, kPortFlow) + T(gal_) * unknown<N>(x, kBoxPressure);
  const C radiatedSlope =
      T(c.sd) * dx[kVelocity] + unknown<N>(dx, kPortFlow) + T(gal_) * unknown<N>(dx, kBoxPressure);
  SolvedLanes<T> s;
  s.current = x[kCurrent];
  s.coneVelocity = x[kVelocity];
  s.boxPressure = unknown<N>(x, kBoxPressure);
  s.portFlow = unknown<N>(x, kPortFlow);
  radiate(s, w, drive_.voltage, radiation_, radiated, radiatedSlope);
  return s;
}

// Each unknown's element and its slope over angular frequency, the couplings
// as the network gives them, and the same two solutions as the ladder's.
template <int N, class T>
[[gnu::always_inline]] inline SolvedLanes<T> Loudspeaker::solveNetworkAt(
    const double* frequencies_hz) const {
  using C = Cx<T>;
  const BoxNetwork& net = network_;
  const T w = T(2 * kPi) * loadLanes<T>(frequencies_hz);
  const T inverseW = T(1) / w;
  DenseSystem<N, T> a;
  std::array<C, N> slope{};
  for (int i = 0; i < N; ++i) {
    const NetworkElement& e = net.element[static_cast<size_t>(i)];
    C d{T(e.r), w * e.m - inverseW * e.k};
    C s = imaginary(e.m + inverseW * inverseW * e.k);
    if (e.c > 0) {
      const C inverseSeries = reciprocal(C{1, w * (e.c * e.s)});
      d = d + imaginary(w * e.c) * inverseSeries;
      s = s + imaginary(T(e.c)) * (inverseSeries * inverseSeries);
    }
    for (int j = 0; j < N; ++j) {
      a.a[i][j] = C{T(net.coupling[static_cast<size_t>(i)][static_cast<size_t>(j)]), T(0)};
    }
    a.a[i][i] = d;
    slope[i] = s;
  }
  std::array<C, N> b{};
  b[kNetCurrent] = {drive_.voltage, 0};
  a.factorize();
  const std::array<C, N> x = a.solve(b);
  std::array<C, N> rate{};
  for (size_t i = 0; i < N; ++i) rate[i] = T(-1) * (slope[i] * x[i]);
  const std::array<C, N> dx = a.solve(rate);

  C radiated{};
  C radiatedSlope{};
  for (size_t i = 0; i < N; ++i) {
    if (net.radiated[i] == 0) continue;
    radiated = radiated + T(net.radiated[i]) * x[i];
    radiatedSlope = radiatedSlope + T(net.radiated[i]) * dx[i];
  }
  SolvedLanes<T> s;
  s.current = x[kNetCurrent];
  s.coneVelocity = x[kNetVelocity];
  s.boxPressure = x[kNetBoxPressure];
  s.portFlow = x[kNetPortFlow];
  s.rearPressure = unknown<N>(x, kNetRearPressure);
  s.rearPortFlow = unknown<N>(x, kNetRearFlow);
  radiate(s, w, drive_.voltage, radiation_, radiated, radiatedSlope);
  return s;
}

namespace {

// The chain in front of the terminals: every flow and pressure (and the coil's
// current) scaled by its gain, its delay added; the impedance is the driver's.
// Of N unknowns on a ladder (no rear chamber) the rest are 0 and stay so.
template <int N, bool Network, class T>
[[gnu::always_inline]] inline void through(const ChainLanes<T>& c, SolvedLanes<T>& s) {
  s.current = s.current * c.gain;
  s.coneVelocity = s.coneVelocity * c.gain;
  if constexpr (Network || N > kBoxPressure) s.boxPressure = s.boxPressure * c.gain;
  if constexpr (Network || N > kPortFlow) s.portFlow = s.portFlow * c.gain;
  if constexpr (Network) {
    s.rearPressure = s.rearPressure * c.gain;
    s.rearPortFlow = s.rearPortFlow * c.gain;
  }
  s.pressure = s.pressure * c.gain;
  s.groupDelay = s.groupDelay + c.groupDelay;
}

// Lane k of a solution into its point; a ladder has no rear chamber, and its
// points keep the zeros they were made with there.
template <bool Network, class T>
[[gnu::always_inline]] inline void store(const SolvedLanes<T>& s, int k, double frequency_hz,
                                         SystemPoint& p) {
  p.frequency = frequency_hz;
  p.current = lane(s.current, k);
  p.coneVelocity = lane(s.coneVelocity, k);
  p.boxPressure = lane(s.boxPressure, k);
  p.portFlow = lane(s.portFlow, k);
  if constexpr (Network) {
    p.rearPressure = lane(s.rearPressure, k);
    p.rearPortFlow = lane(s.rearPortFlow, k);
  }
  p.impedance = lane(s.impedance, k);
  p.pressure = lane(s.pressure, k);
  p.groupDelay = laneOf(s.groupDelay, k);
}

}  // namespace

template <int N, bool Network, class T>
[[gnu::always_inline]] inline SolvedLanes<T> Loudspeaker::solveLanes(
    const double* frequencies_hz) const {
  if constexpr (Network) {
    return solveNetworkAt<N, T>(frequencies_hz);
  } else {
    return solveAt<N, T>(frequencies_hz);
  }
}

template <int N, bool Network>
SystemPoint Loudspeaker::solveOne(double frequency_hz) const {
  SystemPoint p;
  store<Network>(solveLanes<N, Network, double>(&frequency_hz), 0, frequency_hz, p);
  return p;
}

// Runs of sixteen blocks of lanes, the last padded with the last frequency,
// written in place and appended a run at a time. Through a chain, the chain is
// worked out for the whole run first, apart (chainRunAt); then each block goes
// through it while its solution is in registers. On x86-64 a second copy for
// processors with AVX2, chosen when the program loads, holds a block in half
// the registers (the same operations, the same results).
template <int N, bool Network, bool Filtered>
SONAVENT_LANE_CLONES void Loudspeaker::solveInto(const std::vector<double>& frequencies,
                                                 const PreparedChain* chain,
                                                 std::vector<SystemPoint>& points) const {
  using L = Lanes4;
  constexpr size_t kLanes = L::kCount;
  constexpr size_t kRun = 16;
  const size_t n = frequencies.size();
  std::array<double, kRun * kLanes> rest{};
  std::array<SystemPoint, kRun * kLanes> solved;
  [[maybe_unused]] ChainRun filters;
  static_assert(ChainRun::kPoints == kRun * kLanes);
  [[maybe_unused]] size_t step = 0;  // where the chain's phase estimate stood
  for (size_t from = 0; from < n; from += kRun * kLanes) {
    const size_t count = std::min(kRun * kLanes, n - from);
    const size_t blocks = (count + kLanes - 1) / kLanes;
    const double* f = &frequencies[from];
    if (count < kRun * kLanes) {
      // Whole pairs of blocks for the chain.
      for (size_t k = 0; k < (blocks + blocks % 2) * kLanes; ++k) {
        rest[k] = frequencies[from + std::min(k, count - 1)];
      }
      f = rest.data();
    }
    if constexpr (Filtered) chainRunAt(*chain, f, blocks, step, filters);
    for (size_t b = 0; b < blocks; ++b) {
      const double* fb = &f[b * kLanes];
      SolvedLanes<L> s = solveLanes<N, Network, L>(fb);
      SystemPoint* p = &solved[b * kLanes];
      if constexpr (Filtered) {
        const ChainLanes<L> c = filters.lanes<L>(b * kLanes);
        through<N, Network>(c, s);
        const L phaseDeg = c.phaseRad * L(kDegreesPerRadian);
        for (size_t k = 0; k < kLanes; ++k) p[k].phaseDeg = laneOf(phaseDeg, static_cast<int>(k));
      }
      for (size_t k = 0; k < kLanes; ++k) store<Network>(s, static_cast<int>(k), fb[k], p[k]);
    }
    points.insert(points.end(), solved.begin(),
                  solved.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

template <int N, bool Network>
void Loudspeaker::solveInto(const std::vector<double>& frequencies, const PreparedChain* chain,
                            std::vector<SystemPoint>& points) const {
  if (chain == nullptr) {
    solveInto<N, Network, false>(frequencies, nullptr, points);
  } else {
    solveInto<N, Network, true>(frequencies, chain, points);
  }
}

SystemPoint Loudspeaker::at(double frequency_hz) const {
  switch (box_.kind) {
    case BoxKind::FreeAir:
      return withPhase(solveOne<2, false>(frequency_hz));
    case BoxKind::Sealed:
      return withPhase(solveOne<3, false>(frequency_hz));
    case BoxKind::Vented:
      return withPhase(solveOne<4, false>(frequency_hz));
    case BoxKind::PassiveRadiator:
      return withPhase(solveOne<4, true>(frequency_hz));
    case BoxKind::Bandpass4:
      return withPhase(solveOne<5, true>(frequency_hz));
    case BoxKind::Bandpass6Series:
    case BoxKind::Bandpass6Parallel:
      break;
  }
  return withPhase(solveOne<6, true>(frequency_hz));
}

std::vector<SystemPoint> Loudspeaker::solveThrough(const std::vector<double>& frequencies,
                                                   const PreparedChain* chain) const {
  std::vector<SystemPoint> points;
  points.reserve(frequencies.size());
  switch (box_.kind) {
    case BoxKind::FreeAir:
      solveInto<2, false>(frequencies, chain, points);
      break;
    case BoxKind::Sealed:
      solveInto<3, false>(frequencies, chain, points);
      break;
    case BoxKind::Vented:
      solveInto<4, false>(frequencies, chain, points);
      break;
    case BoxKind::PassiveRadiator:
      solveInto<4, true>(frequencies, chain, points);
      break;
    case BoxKind::Bandpass4:
      solveInto<5, true>(frequencies, chain, points);
      break;
    case BoxKind::Bandpass6Series:
    case BoxKind::Bandpass6Parallel:
      solveInto<6, true>(frequencies, chain, points);
      break;
  }
  return points;
}

std::vector<SystemPoint> Loudspeaker::solve(const std::vector<double>& frequencies) const {
  return solveThrough(frequencies, nullptr);
}

std::vector<SystemPoint> Loudspeaker::solve(const std::vector<double>& frequencies,
                                            const FilterChain& chain) const {
  if (chain.empty() || frequencies.empty()) return solve(frequencies);
  PreparedChain prepared(chain);
  const auto [lowest, highest] = std::minmax_element(frequencies.begin(), frequencies.end());
  prepared.prepareFor(*lowest, *highest, frequencies.size());
  return solveThrough(frequencies, &prepared);
}

std::vector<SystemPoint> Loudspeaker::sweep(const std::vector<double>& frequencies) const {
  return withPhaseFollowed(solve(frequencies));
}

std::vector<SystemPoint> Loudspeaker::sweep(const std::vector<double>& frequencies,
                                            const FilterChain& chain) const {
  return withPhaseFollowed(solve(frequencies, chain));
}

std::vector<SystemPoint> Loudspeaker::withPhaseFollowed(std::vector<SystemPoint> points) const {
  if (points.empty()) return points;

  // Far below every resonance the phase is the order's x 90 degrees; from there
  // it is followed in steps small enough that no step turns it half a circle.
  const double step = std::exp2(1.0 / 32);
  double lowest = std::min(points.front().frequency, driver_.fs);
  if (box_.tuning > 0) lowest = std::min(lowest, box_.tuning);
  if (box_.rear.tuning > 0) lowest = std::min(lowest, box_.rear.tuning);
  if (box_.radiator) lowest = std::min(lowest, box_.radiator->fs);
  double f = lowest / 1024;
  const double expected = 90.0 * responseOrder(box_);
  double phase = degrees(std::arg(at(f).pressure));
  phase += 360 * std::round((expected - phase) / 360);

  auto follow = [&](double next, double principal) {
    phase += std::remainder(principal - std::remainder(phase, 360), 360);
    f = next;
    return phase;
  };
  // A point's phase so far is the chain's in front (0 without one): the box's
  // own is what is left of the pressure's, and is what is followed.
  for (SystemPoint& point : points) {
    while (point.frequency > f * step) follow(f * step, at(f * step).phaseDeg);
    const double chain = point.phaseDeg;
    point.phaseDeg = follow(point.frequency, degrees(std::arg(point.pressure)) - chain) + chain;
  }
  return points;
}

double Loudspeaker::flatPressure() const {
  const DriverCircuit& c = circuit_;
  return radiation_ * c.sd * c.bl * drive_.voltage / (c.mms * c.re);
}

namespace {
// Decibels of a power ratio through the natural logarithm: cheaper than log10
// here, and within a few units of the last place of it.
double powerDb(double ratio) {
  static const double kDbPerNeper = 10 / std::log(10.0);
  return kDbPerNeper * std::log(ratio);
}
}  // namespace

// The magnitudes here are far from overflow: the norm serves, without hypot's care.
double splDb(const SystemPoint& point) {
  return powerDb(std::norm(point.pressure) / (kReferencePressure * kReferencePressure));
}

double relativeLevelDb(const Loudspeaker& speaker, const SystemPoint& point) {
  const double flat = speaker.flatPressure();
  return powerDb(std::norm(point.pressure) / (flat * flat));
}

double impedanceOhms(const SystemPoint& point) {
  return std::sqrt(std::norm(point.impedance));
}

double impedancePhaseDeg(const SystemPoint& point) {
  return degrees(std::arg(point.impedance));
}

double excursionPeak(const SystemPoint& point) {
  return coneVelocityPeak(point) / (2 * kPi * point.frequency);
}

double excursionPeakToPeak(const SystemPoint& point) {
  return 2 * excursionPeak(point);
}

double coneVelocityPeak(const SystemPoint& point) {
  return std::sqrt(2 * std::norm(point.coneVelocity));
}

std::optional<double> portAirSpeedPeak(const Loudspeaker& speaker, const SystemPoint& point) {
  const Box& box = speaker.box();
  if (box.kind == BoxKind::FreeAir || box.kind == BoxKind::Sealed ||
      box.kind == BoxKind::PassiveRadiator || !box.port) {
    return std::nullopt;
  }
  return std::sqrt(2 * std::norm(point.portFlow)) / totalPortArea(*box.port);
}

std::optional<double> rearPortAirSpeedPeak(const Loudspeaker& speaker, const SystemPoint& point) {
  const Box& box = speaker.box();
  if (box.kind != BoxKind::Bandpass6Series && box.kind != BoxKind::Bandpass6Parallel) {
    return std::nullopt;
  }
  if (!box.rear.port) return std::nullopt;
  return std::sqrt(2 * std::norm(point.rearPortFlow)) / totalPortArea(*box.rear.port);
}

std::optional<double> radiatorExcursionPeak(const Loudspeaker& speaker, const SystemPoint& point) {
  const Box& box = speaker.box();
  if (box.kind != BoxKind::PassiveRadiator) return std::nullopt;
  const PassiveRadiator& r = *box.radiator;
  const double velocity = std::sqrt(2 * std::norm(point.portFlow)) / (r.count * r.sd);
  return velocity / (2 * kPi * point.frequency);
}

const char* limitName(Limit limit) {
  switch (limit) {
    case Limit::None:
      return "none";
    case Limit::Excursion:
      return "xmax";
    case Limit::Thermal:
      return "pe";
    case Limit::PortSpeed:
      return "port";
    case Limit::RadiatorExcursion:
      return "radiator";
  }
  return "none";
}

MaxOutput maxOutput(const Loudspeaker& speaker, const SystemPoint& point, double portSpeedLimit) {
  const double v = speaker.drive().voltage;
  const double re = speaker.circuit().re;
  MaxOutput out;
  auto consider = [&](Limit limit, double voltage, std::optional<double>& power) {
    if (!std::isfinite(voltage)) return;
    power = powerForVoltage(voltage, re);
    if (!out.voltage || voltage < *out.voltage) {
      out.voltage = voltage;
      out.limit = limit;
    }
  };
  const double xmax = speaker.driver().xmax;
  const double x = excursionPeak(point);
  if (xmax > 0 && x > 0) consider(Limit::Excursion, v * xmax / x, out.excursionPower);
  const double pe = speaker.driver().pe;
  if (pe > 0) consider(Limit::Thermal, voltageForPower(pe, re), out.thermalPower);
  std::optional<double> speed = portAirSpeedPeak(speaker, point);
  if (const std::optional<double> rear = rearPortAirSpeedPeak(speaker, point)) {
    speed = std::max(speed.value_or(0), *rear);
  }
  if (speed && *speed > 0 && portSpeedLimit > 0) {
    consider(Limit::PortSpeed, v * portSpeedLimit / *speed, out.portSpeedPower);
  }
  const std::optional<double> radiatorX = radiatorExcursionPeak(speaker, point);
  if (radiatorX && *radiatorX > 0 && speaker.box().radiator->xmax > 0) {
    consider(Limit::RadiatorExcursion, v * speaker.box().radiator->xmax / *radiatorX,
             out.radiatorPower);
  }
  if (out.voltage) out.splDb = splDb(point) + 20 * std::log10(*out.voltage / v);
  return out;
}

}  // namespace sv::model
