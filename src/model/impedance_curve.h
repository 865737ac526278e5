#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A measured impedance curve as measuring tools save it (a ZMA text file):
// comment lines led by '*', '"' or '#', then one line a point with the
// frequency in hertz, the magnitude in ohms and, where the tool wrote it, the
// phase in degrees, separated by blanks, tabs or commas.

namespace sv::model {

struct ImpedanceSample {
  double frequency_hz = 0;
  double ohms = 0;
  double phase_deg = 0;  // 0 when the curve has no phase
};

struct ImpedanceCurve {
  std::vector<ImpedanceSample> samples;  // rising frequencies
  bool has_phase = false;
};

// Why a text is no curve, and the line (from 1) that shows it; 0 for the whole text.
struct CurveError : std::runtime_error {
  CurveError(int line_number, const std::string& message)
      : std::runtime_error(message), line(line_number) {}
  int line = 0;
};

// Throws CurveError: a line that is neither a comment nor two or three numbers,
// decimal commas, a frequency not above the one before it (repeated or out of
// order), a figure that cannot be (a frequency not above 0, negative ohms, a
// phase beyond +-180 degrees), lines with and without a phase, no point at all.
ImpedanceCurve readZma(std::string_view text);

}  // namespace sv::model
