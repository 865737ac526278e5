#include "model/box_network.h"

#include <cmath>

#include "model/air.h"

namespace sv::model {

namespace {

// Row i holds g at column j and row j holds -g at column i.
void couple(BoxNetwork& n, int i, int j, double g) {
  n.coupling[static_cast<size_t>(i)][static_cast<size_t>(j)] = g;
  n.coupling[static_cast<size_t>(j)][static_cast<size_t>(i)] = -g;
}

NetworkElement& element(BoxNetwork& n, int i) {
  return n.element[static_cast<size_t>(i)];
}

// A chamber's compliance with its losses taken at w (radians per second).
NetworkElement chamber(double volume, double w, double ql, double qa) {
  NetworkElement e;
  e.c = acousticCompliance(volume);
  e.r = w * e.c / ql;
  e.s = 1 / (w * e.c * qa);
  return e;
}

// A port tuning a chamber of compliance c to w, its loss at w.
NetworkElement port(double c, double w, double qp) {
  NetworkElement e;
  e.m = 1 / (w * w * c);
  e.r = w * e.m / qp;
  return e;
}

double sealedResonance(const DriverParameters& driver, double volume) {
  return 2 * kPi * driver.fs * std::sqrt(1 + driver.vas / volume);
}

}  // namespace

BoxNetwork boxNetwork(const DriverParameters& driver, const DriverCircuit& c, const Box& box) {
  BoxNetwork n;
  element(n, kNetCurrent) = {c.re, c.le, 0, 0, 0};
  element(n, kNetVelocity) = {c.rms, c.mms, 1 / c.cms, 0, 0};
  couple(n, kNetCurrent, kNetVelocity, c.bl);
  couple(n, kNetBoxPressure, kNetPortFlow, 1);
  n.radiated[kNetPortFlow] = 1;

  if (box.kind == BoxKind::PassiveRadiator) {
    // N alike in parallel: 1/N of one's acoustic mass and resistance, N times its compliance.
    const PassiveRadiator& r = *box.radiator;
    const double area2 = r.count * r.sd * r.sd;
    const double wb = 2 * kPi * radiatorTuning(r, box.volume);
    n.size = 4;
    element(n, kNetBoxPressure) = chamber(box.volume, wb, box.ql, box.qa);
    element(n, kNetPortFlow) = {radiatorResistance(r) / area2, radiatorMass(r) / area2,
                                1 / (radiatorCompliance(r) * area2), 0, 0};
    couple(n, kNetVelocity, kNetBoxPressure, -c.sd);  // the box is behind the cone
    n.radiated[kNetVelocity] = c.sd;
    n.radiated[kNetBoxPressure] = element(n, kNetBoxPressure).r;
    return n;
  }

  // A bandpass: the front chamber before the cone, the rear one behind it.
  const double wf = 2 * kPi * box.tuning;
  element(n, kNetBoxPressure) = chamber(box.volume, wf, box.ql, box.qa);
  element(n, kNetPortFlow) = port(element(n, kNetBoxPressure).c, wf, box.qp);
  couple(n, kNetVelocity, kNetBoxPressure, c.sd);
  couple(n, kNetVelocity, kNetRearPressure, -c.sd);
  const Chamber& rear = box.rear;
  const bool sealedRear = box.kind == BoxKind::Bandpass4;
  const double wr = sealedRear ? sealedResonance(driver, rear.volume) : 2 * kPi * rear.tuning;
  element(n, kNetRearPressure) = chamber(rear.volume, wr, rear.ql, rear.qa);
  n.radiated[kNetBoxPressure] = element(n, kNetBoxPressure).r;
  n.radiated[kNetRearPressure] = element(n, kNetRearPressure).r;
  if (sealedRear) {
    n.size = 5;
    return n;
  }
  n.size = 6;
  element(n, kNetRearFlow) = port(element(n, kNetRearPressure).c, wr, rear.qp);
  couple(n, kNetRearPressure, kNetRearFlow, 1);
  if (box.kind == BoxKind::Bandpass6Series) {
    couple(n, kNetBoxPressure, kNetRearFlow, -1);  // it flows into the front chamber
  } else {
    n.radiated[kNetRearFlow] = 1;
  }
  return n;
}

}  // namespace sv::model
