#pragma once

#include <array>

#include "model/box.h"
#include "model/driver.h"

// The circuit of a driver in a box of more than one branch (passive radiators,
// bandpass chambers) as a small linear system. Each unknown has an element of
// its own on the diagonal: an impedance for a current, velocity or port flow,
// an admittance for a chamber's pressure. The unknowns are coupled only by
// real terms that are skew (the motor's Bl, the piston's Sd, a port joining a
// chamber), so the system's Hermitian part is that of its passive elements and
// elimination needs no pivoting.

namespace sv::model {

inline constexpr int kMaxUnknowns = 6;

// r + j (w m - k / w) + j w c / (1 + j w c s): a series resistance, mass and
// stiffness, and a chamber's compliance c behind its absorption s.
struct NetworkElement {
  double r = 0;
  double m = 0;
  double k = 0;
  double c = 0;
  double s = 0;
};

struct BoxNetwork {
  int size = 0;
  std::array<NetworkElement, kMaxUnknowns> element{};
  std::array<std::array<double, kMaxUnknowns>, kMaxUnknowns> coupling{};
  // Each unknown's share of the volume velocity that is heard.
  std::array<double, kMaxUnknowns> radiated{};
};

// The unknowns' places: the coil's current, the cone's velocity (outwards),
// the box's (a bandpass's front chamber's) pressure and the flow out through
// its port or radiators, then a bandpass's rear chamber and its port's flow.
enum NetworkUnknown {
  kNetCurrent = 0,
  kNetVelocity = 1,
  kNetBoxPressure = 2,
  kNetPortFlow = 3,
  kNetRearPressure = 4,
  kNetRearFlow = 5
};

// The network of a passive-radiator or bandpass box.
BoxNetwork boxNetwork(const DriverParameters& driver, const DriverCircuit& circuit, const Box& box);

}  // namespace sv::model
