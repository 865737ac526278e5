#include "driver/measured_parameters.h"

#include "core/checked_math.h"

namespace sv {

namespace {

// The compliance factor, a single-precision value.
constexpr double kComplianceFactor = 1.149f;

}  // namespace

double impedanceRatio(double impedanceAtFs, double voiceCoilResistance) {
  return divide(impedanceAtFs, voiceCoilResistance);
}

double bandEdgeImpedance(double voiceCoilResistance, double impedanceRatio) {
  return checked(voiceCoilResistance * squareRoot(impedanceRatio));
}

double mechanicalQ(double impedanceRatio, double fs, double lowerFrequency, double upperFrequency) {
  return divide(checked(squareRoot(impedanceRatio) * fs), upperFrequency - lowerFrequency);
}

double electricalQ(double mechanicalQ, double impedanceRatio) {
  return divide(mechanicalQ, impedanceRatio - 1);
}

double totalQ(double electricalQ, double mechanicalQ) {
  return divide(checked(electricalQ * mechanicalQ), electricalQ + mechanicalQ);
}

double complianceVolume(double boxResonance, double fs, double testBoxVolume) {
  const double ratio = divide(boxResonance, fs);
  return checked((ratio * ratio - 1) * kComplianceFactor * testBoxVolume);
}

}  // namespace sv
