#pragma once

#include "model/air.h"
#include "model/loudspeaker.h"

// The driver and vented box every model benchmark measures (and the design of
// bench/model_numpy.py), kept in one place so their figures compare.
namespace sv::model::bench {

inline DriverParameters benchDriver() {
  DriverParameters d;
  d.fs = 30;
  d.qes = 0.45;
  d.qms = 3.6;
  d.vas = 3 * kCubicMetresPerCubicFoot;
  d.re = 6;
  d.le = 0.5e-3;
  d.sd = pistonArea(6.5 * kMetresPerInch);
  d.xmax = 0.004;
  d.pe = 100;
  return d;
}

inline PortGeometry benchPort() {
  return PortGeometry{false, 0.075, 0, 0, 1, PortEnds::OneFlanged};
}

inline Loudspeaker benchDesign() {
  Box box = ventedBox(2 * kCubicMetresPerCubicFoot, 30, 7, 100, 50);
  box.port = benchPort();
  return Loudspeaker(benchDriver(), box);
}

// The boxes of more than one branch, about the same driver and volume.
inline Loudspeaker benchPassiveRadiatorDesign() {
  PassiveRadiator r;
  r.fs = 18;
  r.qms = 6;
  r.vas = 60 * kCubicMetresPerLitre;
  r.sd = 330e-4;
  r.xmax = 0.012;
  return Loudspeaker(benchDriver(), passiveRadiatorBox(2 * kCubicMetresPerCubicFoot, r, 7, 100));
}

inline Loudspeaker benchBandpassDesign(BoxKind kind) {
  Chamber front = ventedChamber(1.5 * kCubicMetresPerCubicFoot, 60, 7, 100, 50);
  front.port = benchPort();
  Chamber rear = kind == BoxKind::Bandpass4
                     ? sealedChamber(kCubicMetresPerCubicFoot, 10, 100)
                     : ventedChamber(kCubicMetresPerCubicFoot, 35, 7, 100, 50);
  if (kind != BoxKind::Bandpass4) rear.port = benchPort();
  return Loudspeaker(benchDriver(), bandpassBox(kind, rear, front));
}

}  // namespace sv::model::bench
