#pragma once

#include <complex>
#include <optional>
#include <vector>

#include "model/box.h"
#include "model/box_network.h"
#include "model/driver.h"
#include "model/filter_chain.h"

// A driver in its box, driven from a voltage source, heard at a distance. At
// each frequency the circuit is a small complex linear system: the coil's
// current, the cone's velocity, the box's pressure and the port's volume
// velocity. Every output is read from that one solution; phasors are RMS.

namespace sv::model {

class PreparedChain;
template <class T>
struct SolvedLanes;

enum class Space { Half, Full };

struct Drive {
  double voltage = 2.83;  // volts RMS across the terminals
  double distance = 1;    // metres
  Space space = Space::Half;
};

struct SystemPoint {
  double frequency = 0;               // hertz
  std::complex<double> current;       // amperes
  std::complex<double> impedance;     // ohms, at the terminals
  std::complex<double> coneVelocity;  // metres per second
  std::complex<double> boxPressure;   // pascal; of a bandpass, its front chamber
  std::complex<double> portFlow;      // cubic metres per second, all ports or radiators, outwards
  std::complex<double> rearPressure;  // a bandpass's rear chamber
  std::complex<double> rearPortFlow;  // out of the rear chamber through its port
  std::complex<double> pressure;      // pascal at the listening distance
  double groupDelay = 0;              // seconds
  double phaseDeg = 0;                // of the pressure, unwrapped along a sweep
};

class Loudspeaker {
 public:
  // Throws ModelError when the driver, box or drive cannot be.
  Loudspeaker(const DriverParameters& driver, const Box& box, const Drive& drive = {});

  const DriverParameters& driver() const { return driver_; }
  const DriverCircuit& circuit() const { return circuit_; }
  const Box& box() const { return box_; }
  const Drive& drive() const { return drive_; }

  // The solution at one frequency (above 0); the phase as it stands, -180 to
  // 180 degrees (a sweep unwraps it).
  SystemPoint at(double frequency_hz) const;
  // Each frequency in turn, as at() gives it but for the phase, left 0.
  std::vector<SystemPoint> solve(const std::vector<double>& frequencies) const;
  // Each frequency in turn (rising), the phase unwrapped from far below the first.
  std::vector<SystemPoint> sweep(const std::vector<double>& frequencies) const;
  // The same through a chain of filters in front of the terminals, as
  // applyChain (filters.h) makes each point: solve's phase is the chain's
  // alone, sweep's the chain's and the box's.
  std::vector<SystemPoint> solve(const std::vector<double>& frequencies,
                                 const FilterChain& chain) const;
  std::vector<SystemPoint> sweep(const std::vector<double>& frequencies,
                                 const FilterChain& chain) const;

  // The pressure far above resonance with no coil inductance: the level that
  // 0 dB of the relative response stands for.
  double flatPressure() const;

 private:
  // The solution at as many frequencies at once as T holds, N unknowns each,
  // on the ladder of a box of one branch or on the network of more.
  template <int N, class T>
  SolvedLanes<T> solveAt(const double* frequencies_hz) const;
  template <int N, class T>
  SolvedLanes<T> solveNetworkAt(const double* frequencies_hz) const;
  template <int N, bool Network, class T>
  SolvedLanes<T> solveLanes(const double* frequencies_hz) const;
  template <int N, bool Network>
  SystemPoint solveOne(double frequency_hz) const;
  template <int N, bool Network>
  void solveInto(const std::vector<double>& frequencies, const PreparedChain* chain,
                 std::vector<SystemPoint>& points) const;
  template <int N, bool Network, bool Filtered>
  void solveInto(const std::vector<double>& frequencies, const PreparedChain* chain,
                 std::vector<SystemPoint>& points) const;
  std::vector<SystemPoint> solveThrough(const std::vector<double>& frequencies,
                                        const PreparedChain* chain) const;
  // The points' phase followed from far below the first (rising).
  std::vector<SystemPoint> withPhaseFollowed(std::vector<SystemPoint> points) const;

  DriverParameters driver_;
  DriverCircuit circuit_;
  Box box_;
  Drive drive_;
  double stiffness_ = 0;  // 1 / Cms
  double cab_ = 0;        // the box's acoustic compliance
  double rab_ = 0;        // absorption, in series with it
  double gal_ = 0;        // leakage conductance, across it
  double map_ = 0;        // the port's air mass
  double rap_ = 0;        // port loss, in series with it
  double radiation_ = 0;  // rho / (solid angle x distance)
  BoxNetwork network_;    // a box of more than one branch (size 0: none)
};

// Figures of one point.
double splDb(const SystemPoint& point);
double relativeLevelDb(const Loudspeaker& speaker, const SystemPoint& point);
double impedanceOhms(const SystemPoint& point);
double impedancePhaseDeg(const SystemPoint& point);
double excursionPeak(const SystemPoint& point);        // metres, one way
double excursionPeakToPeak(const SystemPoint& point);  // metres
double coneVelocityPeak(const SystemPoint& point);     // metres per second
// The air speed in each port, peak; none without the port's shape. The rear
// one is a sixth-order bandpass's rear chamber's port.
std::optional<double> portAirSpeedPeak(const Loudspeaker& speaker, const SystemPoint& point);
std::optional<double> rearPortAirSpeedPeak(const Loudspeaker& speaker, const SystemPoint& point);
// Each passive radiator's excursion, one way, peak (metres); none without one.
std::optional<double> radiatorExcursionPeak(const Loudspeaker& speaker, const SystemPoint& point);

// The port air speed that a vent should not exceed unless told otherwise.
inline constexpr double kPortSpeedLimit = 17;  // metres per second, peak

enum class Limit { None, Excursion, Thermal, PortSpeed, RadiatorExcursion };
const char* limitName(Limit limit);

// The largest drive at one frequency within the driver's Xmax, its power rating
// Pe, the ports' air speed limit (the faster port) and the passive radiators'
// Xmax (each where known), which one holds, the level it gives, and the input
// power each limit alone allows.
struct MaxOutput {
  Limit limit = Limit::None;
  std::optional<double> voltage;  // volts RMS
  std::optional<double> splDb;
  std::optional<double> excursionPower;  // watts
  std::optional<double> thermalPower;
  std::optional<double> portSpeedPower;
  std::optional<double> radiatorPower;
};
MaxOutput maxOutput(const Loudspeaker& speaker, const SystemPoint& point,
                    double portSpeedLimit = kPortSpeedLimit);

}  // namespace sv::model
