#pragma once

#include <complex>
#include <functional>
#include <vector>

#include "cli/values.h"
#include "model/filters.h"
#include "model/loudspeaker.h"
#include "response/response_analysis.h"

// The response in time of a linear system known by its frequency response:
// the response sampled on a uniform grid from 0 to half the sample rate, and
// its inverse real FFT (FFTW) as the impulse response; the step response is
// its running sum.

namespace sv::cli {

enum class TimeShape { Impulse, Step };

inline constexpr double kTimeSampleRate = 48000;  // hertz
// --duration: milliseconds from the start.
inline constexpr NumberRule kDurationMs{0.1F, 10000, Unit::None, false};

struct TimeResponse {
  double sampleRate = kTimeSampleRate;  // hertz
  // One value per sample from t = 0: the step's level (1 = the input's step),
  // or the impulse response in 1/seconds, its Dirac share in the first sample.
  std::vector<double> values;
};

// The response over duration_s (at least one sample). The grid spans at least
// four times the duration and 1.37 seconds, so a tail that decays within it
// does not wrap round onto the samples returned.
TimeResponse timeResponse(const std::function<std::complex<double>(double)>& response,
                          double duration_s, TimeShape shape, double sample_rate = kTimeSampleRate);

// The relative response of a design's transfer function, the chain applied,
// as a complex ratio: the box's high-pass (j x)^order over its denominator.
std::complex<double> relativeResponse(const ResponseModel& model, const model::ChainResponse& chain,
                                      double frequency_hz);
// The same of a box only the physical model has: its pressure over the level
// that 0 dB of its relative response stands for, the chain applied; nothing
// at 0 hertz, where every such box is closed to the air or cuts off.
std::complex<double> relativeResponse(const model::Loudspeaker& speaker,
                                      const model::ChainResponse& chain, double frequency_hz);

}  // namespace sv::cli
