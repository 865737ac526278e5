#include "model/box.h"

#include <cmath>
#include <string>

#include "model/air.h"
#include "model/driver.h"

namespace sv::model {

Box freeAir() {
  return Box{};
}

Box sealedBox(double volume_m3, double ql, double qa) {
  Box box;
  box.kind = BoxKind::Sealed;
  box.volume = volume_m3;
  box.ql = ql;
  box.qa = qa;
  return box;
}

Box ventedBox(double volume_m3, double tuning_hz, double ql, double qa, double qp) {
  Box box;
  box.kind = BoxKind::Vented;
  box.volume = volume_m3;
  box.tuning = tuning_hz;
  box.ql = ql;
  box.qa = qa;
  box.qp = qp;
  return box;
}

Box passiveRadiatorBox(double volume_m3, const PassiveRadiator& radiator, double ql, double qa) {
  Box box;
  box.kind = BoxKind::PassiveRadiator;
  box.volume = volume_m3;
  box.ql = ql;
  box.qa = qa;
  box.radiator = radiator;
  checkBox(box);
  box.tuning = radiatorTuning(radiator, volume_m3);
  return box;
}

Chamber sealedChamber(double volume_m3, double ql, double qa) {
  Chamber c;
  c.volume = volume_m3;
  c.ql = ql;
  c.qa = qa;
  return c;
}

Chamber ventedChamber(double volume_m3, double tuning_hz, double ql, double qa, double qp) {
  Chamber c = sealedChamber(volume_m3, ql, qa);
  c.tuning = tuning_hz;
  c.qp = qp;
  return c;
}

Box bandpassBox(BoxKind kind, const Chamber& rear, const Chamber& front) {
  Box box;
  box.kind = kind;
  box.volume = front.volume;
  box.tuning = front.tuning;
  box.ql = front.ql;
  box.qa = front.qa;
  box.qp = front.qp;
  box.port = front.port;
  box.rear = rear;
  return box;
}

namespace {

bool lossQ(double q) {
  return !std::isnan(q) && q > 0;
}

bool positive(double v) {
  return std::isfinite(v) && v > 0;
}

bool bandpass(BoxKind kind) {
  return kind == BoxKind::Bandpass4 || kind == BoxKind::Bandpass6Series ||
         kind == BoxKind::Bandpass6Parallel;
}

void checkRadiator(const PassiveRadiator& r) {
  if (!positive(r.fs)) throw ModelError("the radiator's Fs must be above 0");
  if (!lossQ(r.qms)) throw ModelError("the radiator's Qms must be above 0");
  if (!positive(r.vas)) throw ModelError("the radiator's Vas must be above 0");
  if (!positive(r.sd)) throw ModelError("the radiator's area must be above 0");
  if (!(std::isfinite(r.xmax) && r.xmax >= 0)) {
    throw ModelError("the radiator's Xmax must not be below 0");
  }
  if (r.count < 1) throw ModelError("a box needs at least one radiator");
}

void checkChamber(const Chamber& c, const char* which, bool vented) {
  const std::string name = which;
  if (!positive(c.volume)) throw ModelError("the " + name + " chamber's volume must be above 0");
  if (vented && !positive(c.tuning)) {
    throw ModelError("the " + name + " chamber's tuning must be above 0");
  }
  if (!vented && c.tuning != 0) throw ModelError("the " + name + " chamber is sealed");
  if (!lossQ(c.ql)) throw ModelError("the " + name + " chamber's QL must be above 0");
  if (!lossQ(c.qa)) throw ModelError("the " + name + " chamber's QA must be above 0");
  if (!lossQ(c.qp)) throw ModelError("the " + name + " chamber's QP must be above 0");
  if (c.port) checkPort(*c.port);
}

}  // namespace

double radiatorCompliance(const PassiveRadiator& r) {
  return acousticCompliance(r.vas) / (r.sd * r.sd);
}

double radiatorMass(const PassiveRadiator& r) {
  const double w = 2 * kPi * r.fs;
  return 1 / (w * w * radiatorCompliance(r));
}

double radiatorResistance(const PassiveRadiator& r) {
  return 2 * kPi * r.fs * radiatorMass(r) / r.qms;
}

PassiveRadiator withAddedMass(const PassiveRadiator& radiator, double mass_kg) {
  PassiveRadiator r = radiator;
  const double ratio = (radiatorMass(radiator) + mass_kg) / radiatorMass(radiator);
  if (!positive(ratio)) throw ModelError("the radiator's mass must stay above 0");
  r.fs = radiator.fs / std::sqrt(ratio);
  r.qms = radiator.qms * std::sqrt(ratio);
  return r;
}

// N alike in parallel: acoustic mass Mmp / (N Sp^2).
double radiatorTuning(const PassiveRadiator& r, double volume_m3) {
  const double map = radiatorMass(r) / (r.count * r.sd * r.sd);
  return 1 / (2 * kPi * std::sqrt(map * acousticCompliance(volume_m3)));
}

double addedMassForTuning(const PassiveRadiator& r, double volume_m3, double tuning_hz) {
  const double w = 2 * kPi * tuning_hz;
  const double map = 1 / (w * w * acousticCompliance(volume_m3));
  return map * r.count * r.sd * r.sd - radiatorMass(r);
}

void checkBox(const Box& box) {
  if (box.kind == BoxKind::FreeAir) return;
  if (!(std::isfinite(box.volume) && box.volume > 0)) {
    throw ModelError("the box volume must be above 0");
  }
  if ((box.kind == BoxKind::Vented || bandpass(box.kind)) &&
      !(std::isfinite(box.tuning) && box.tuning > 0)) {
    throw ModelError("the tuning frequency must be above 0");
  }
  if (!lossQ(box.ql)) throw ModelError("QL must be above 0");
  if (!lossQ(box.qa)) throw ModelError("QA must be above 0");
  if (!lossQ(box.qp)) throw ModelError("QP must be above 0");
  if (box.port) checkPort(*box.port);
  if (box.kind == BoxKind::PassiveRadiator) {
    if (!box.radiator) throw ModelError("the box has no passive radiator");
    checkRadiator(*box.radiator);
  }
  if (bandpass(box.kind)) checkChamber(box.rear, "rear", box.kind != BoxKind::Bandpass4);
}

int responseOrder(const Box& box) {
  switch (box.kind) {
    case BoxKind::Vented:
    case BoxKind::Bandpass6Series:
    case BoxKind::Bandpass6Parallel:
      return 4;
    case BoxKind::FreeAir:
    case BoxKind::Sealed:
    case BoxKind::PassiveRadiator:
    case BoxKind::Bandpass4:
      break;
  }
  return 2;
}

bool coneRadiates(const Box& box) {
  return !bandpass(box.kind);
}

}  // namespace sv::model
