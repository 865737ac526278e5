#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/impedance_curve.h"

// Any bytes are read as a curve or refused with a CurveError, never a crash; a
// curve read has rising frequencies above 0, and written out again as plain
// lines it reads back the same points.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sv::model::ImpedanceCurve curve;
  try {
    curve = sv::model::readZma(text);
  } catch (const sv::model::CurveError&) {
    return 0;
  }
  std::string again;
  double before = 0;
  for (const sv::model::ImpedanceSample& s : curve.samples) {
    if (!(s.frequency_hz > before) || !(s.ohms >= 0)) std::abort();
    before = s.frequency_hz;
    const double values[] = {s.frequency_hz, s.ohms, s.phase_deg};
    for (size_t k = 0; k < (curve.has_phase ? 3u : 2u); ++k) {
      char buffer[32];
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, values[k]);
      if (error != std::errc()) std::abort();
      again.append(buffer, end).push_back(' ');
    }
    again.push_back('\n');
  }
  const sv::model::ImpedanceCurve read = sv::model::readZma(again);
  if (read.samples.size() != curve.samples.size() || read.has_phase != curve.has_phase) {
    std::abort();
  }
  for (size_t i = 0; i < read.samples.size(); ++i) {
    const auto &a = read.samples[i], &b = curve.samples[i];
    if (a.frequency_hz != b.frequency_hz || a.ohms != b.ohms || a.phase_deg != b.phase_deg) {
      std::abort();
    }
  }
  return 0;
}
