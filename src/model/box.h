#pragma once

#include <limits>
#include <optional>

#include "model/port.h"

// The boxes the model puts a driver in. Each loss is a Q: absorption qa (a
// resistance in series with the box's compliance), leakage ql (across it) and
// port loss qp (in series with the port's air mass), each taken at the box's
// own resonance: Fb for a vented box or chamber (its volume with its port's
// mass), Fc = Fs sqrt(1 + Vas/Vb) for a sealed one. An infinite Q is no loss.
// A leak goes outside, from any chamber: its flow is heard.

namespace sv::model {

inline constexpr double kLossless = std::numeric_limits<double>::infinity();
// The leakage of a vented box unless one is given: the screens' figure.
inline constexpr double kVentedLeakageQ = 7;

// PassiveRadiator: a closed box with radiators in its wall in place of a port.
// Bandpass4: the driver between a sealed rear chamber and a vented front
// chamber; only the front port is heard. Bandpass6Series: the rear chamber is
// vented into the front one, which is vented outside. Bandpass6Parallel: each
// chamber is vented outside and both ports are heard.
enum class BoxKind {
  FreeAir,
  Sealed,
  Vented,
  PassiveRadiator,
  Bandpass4,
  Bandpass6Series,
  Bandpass6Parallel
};

// Passive radiators, all alike: their own small-signal figures with whatever
// mass is added to them. The air load is in the moving mass, as a driver's.
struct PassiveRadiator {
  double fs = 0;           // resonance in free air, hertz
  double qms = kLossless;  // mechanical Q at fs
  double vas = 0;          // equivalent volume of one suspension, cubic metres
  double sd = 0;           // effective area of one, square metres
  double xmax = 0;         // linear excursion, one way, peak, metres (0: not given)
  int count = 1;
};

// One chamber of a bandpass box: sealed with no tuning, else vented at it.
struct Chamber {
  double volume = 0;  // cubic metres
  double tuning = 0;  // hertz (0: sealed)
  double ql = kLossless;
  double qa = kLossless;
  double qp = kLossless;
  std::optional<PortGeometry> port;
};

struct Box {
  BoxKind kind = BoxKind::FreeAir;
  // The box; of a bandpass its front chamber, whose port is always heard.
  double volume = 0;  // cubic metres
  double tuning = 0;  // hertz, a vented box or chamber; a passive radiator's Fb
  double ql = kLossless;
  double qa = kLossless;
  double qp = kLossless;
  // Only the port's air speed and length need its shape.
  std::optional<PortGeometry> port;
  std::optional<PassiveRadiator> radiator;
  Chamber rear;  // a bandpass's chamber behind the driver
};

// The driver in an infinite baffle: its back radiates into a space of its own.
Box freeAir();
Box sealedBox(double volume_m3, double ql = kLossless, double qa = kLossless);
Box ventedBox(double volume_m3, double tuning_hz, double ql = kVentedLeakageQ,
              double qa = kLossless, double qp = kLossless);

// The box tuned by its passive radiators, its tuning the Fb they give.
Box passiveRadiatorBox(double volume_m3, const PassiveRadiator& radiator,
                       double ql = kVentedLeakageQ, double qa = kLossless);
Chamber sealedChamber(double volume_m3, double ql = kLossless, double qa = kLossless);
Chamber ventedChamber(double volume_m3, double tuning_hz, double ql = kVentedLeakageQ,
                      double qa = kLossless, double qp = kLossless);
// A bandpass box of the kind with its front and rear chambers (the rear one
// sealed for Bandpass4, vented for both sixth-order kinds).
Box bandpassBox(BoxKind kind, const Chamber& rear, const Chamber& front);

// A passive radiator's moving mass (kilograms), its suspension's compliance
// (metres per newton) and mechanical resistance, from its figures.
double radiatorMass(const PassiveRadiator& radiator);
double radiatorCompliance(const PassiveRadiator& radiator);
double radiatorResistance(const PassiveRadiator& radiator);
// The radiator with mass added to its cone: its Fs falls and its Qms rises by
// the square root of the mass ratio (its stiffness and losses stay).
PassiveRadiator withAddedMass(const PassiveRadiator& radiator, double mass_kg);
// The Fb that radiators give a box of the volume (the Helmholtz resonance of
// the box with their acoustic mass Mmp / (N Sp^2), as a vented box's), and the
// mass each must have added for a wanted Fb (negative: already too heavy).
double radiatorTuning(const PassiveRadiator& radiator, double volume_m3);
double addedMassForTuning(const PassiveRadiator& radiator, double volume_m3, double tuning_hz);

// Throws ModelError naming the first figure that cannot be.
void checkBox(const Box& box);

// The order of the box's response far below its resonances: 2 free, sealed,
// passive radiator or fourth-order bandpass, 4 vented or sixth-order bandpass.
int responseOrder(const Box& box);

// Whether the cone's front is heard (else only what leaves the box's ports).
bool coneRadiates(const Box& box);

}  // namespace sv::model
