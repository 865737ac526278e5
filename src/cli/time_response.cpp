#include "cli/time_response.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "response/transfer_functions.h"

namespace sv::cli {

namespace {

struct PlanDeleter {
  void operator()(fftw_plan_s* plan) const { fftw_destroy_plan(plan); }
};

}  // namespace

TimeResponse timeResponse(const std::function<std::complex<double>(double)>& response,
                          double duration_s, TimeShape shape, double sample_rate) {
  TimeResponse result;
  result.sampleRate = sample_rate;
  const auto samples = static_cast<size_t>(std::max(1.0, std::floor(duration_s * sample_rate) + 1));
  // At least 1.37 s at 48 kHz: a bass box's tail rings for a good part of a
  // second, and a shorter grid would fold it back onto the first samples.
  size_t n = 65536;
  while (n < 4 * samples) n *= 2;
  const size_t bins = n / 2 + 1;
  std::vector<std::complex<double>> spectrum(bins);
  for (size_t k = 0; k < bins; ++k) {
    spectrum[k] = response(static_cast<double>(k) * sample_rate / static_cast<double>(n));
  }
  // A real signal's spectrum is real at 0 and at half the sample rate.
  spectrum.front() = spectrum.front().real();
  spectrum.back() = spectrum.back().real();
  std::vector<double> impulse(n);
  const std::unique_ptr<fftw_plan_s, PlanDeleter> plan(
      fftw_plan_dft_c2r_1d(static_cast<int>(n), reinterpret_cast<fftw_complex*>(spectrum.data()),
                           impulse.data(), FFTW_ESTIMATE));
  fftw_execute(plan.get());
  // FFTW leaves out the 1/n; each sample is then the impulse response's area
  // over one sample period. The first holds any Dirac share (the response far
  // above) and half the area of the smooth rest beside it, which is the jump's
  // mean on the periodic grid; the step is the trapezoidal sum of the smooth
  // part, that half sample taken out, so it is of second order in the period.
  const auto area = [&](size_t i) { return impulse[i] / static_cast<double>(n); };
  // A response that does not vanish at half the sample rate rings on the
  // periodic grid into the half before t = 0, where a causal system has
  // nothing: that share belongs to the jump at t = 0, and the first sample
  // takes it in.
  double before = 0;
  for (size_t i = n / 2; i < n; ++i) before += area(i);
  double sum = before;
  result.values.resize(samples);
  for (size_t i = 0; i < samples; ++i) {
    sum += area(i);
    if (shape == TimeShape::Impulse) {
      result.values[i] = (area(i) + (i == 0 ? before : 0)) * sample_rate;
    } else if (i == 0) {
      result.values[i] = sum - area(1) / 2;
    } else {
      result.values[i] = sum - area(i) / 2;
    }
  }
  return result;
}

std::complex<double> relativeResponse(const ResponseModel& model, const model::ChainResponse& chain,
                                      double frequency_hz) {
  const TransferPoint t = transferAt(model, frequency_hz);
  std::complex<double> h = t.numerator / std::complex<double>(t.real, t.imaginary);
  for (int i = 0; i < t.order; ++i) h *= std::complex<double>(0, 1);
  if (!chain.empty()) h *= chain.at(frequency_hz).gain;
  return h;
}

std::complex<double> relativeResponse(const model::Loudspeaker& speaker,
                                      const model::ChainResponse& chain, double frequency_hz) {
  if (frequency_hz <= 0) return 0;
  std::complex<double> h = speaker.at(frequency_hz).pressure / speaker.flatPressure();
  if (!chain.empty()) h *= chain.at(frequency_hz).gain;
  return h;
}

}  // namespace sv::cli
