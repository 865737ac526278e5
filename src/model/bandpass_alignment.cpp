#include "model/bandpass_alignment.h"

#include <cmath>

namespace sv::model {

const std::array<BandpassShape, 3>& bandpassShapes() {
  static const std::array<BandpassShape, 3> kShapes = {
      {{0.7, 0.7206, 0.0}, {0.6, 0.9560, 0.35}, {0.5, 1.2712, 1.25}}};
  return kShapes;
}

double bandpass4LeastGainDb(double qts, const BandpassShape& shape) {
  return 40 * std::log10(2 * shape.s * qts);
}

std::optional<Bandpass4Alignment> bandpass4ForGain(double qts, const BandpassShape& shape,
                                                   double gain_db) {
  const double qbp = 1 / (2 * shape.s * std::pow(10, -gain_db / 40));
  if (!(qts > 0) || qbp <= qts) return std::nullopt;
  const double ratio = qbp / qts;
  Bandpass4Alignment a;
  a.qbp = qbp;
  a.gainDb = gain_db;
  a.fbOverFs = ratio;
  a.flOverFs = (std::sqrt(shape.b * shape.b + 4 * qbp * qbp) - shape.b) / 2 / qts;
  a.fhOverFs = a.flOverFs + shape.b / qts;
  a.frontAlpha = 1 / std::pow(2 * shape.s * qts, 2);
  a.rearAlpha = ratio * ratio - 1;
  return a;
}

}  // namespace sv::model
