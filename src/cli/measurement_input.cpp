#include "cli/measurement_input.h"

#include <algorithm>
#include <cmath>

#include "cli/driver_input.h"
#include "platform/program_error.h"

namespace sv::cli {

namespace {

// Far more than any measurement: a sweep of a million points is 30 megabytes.
constexpr std::size_t kZmaUsableBytes = 64u << 20;

}  // namespace

model::ImpedanceCurve readImpedanceFile(const std::string& path, Files& files) {
  std::string bytes;
  try {
    bytes = files.readFile(path, kZmaUsableBytes + 1);
  } catch (const ProgramError& e) {
    throw FileFailure{path, e.code, {}};
  }
  if (bytes.size() > kZmaUsableBytes) {
    throw FileFailure{path, 0, {"larger than 64 MiB, not a measured impedance"}};
  }
  if (bytes.find('\0') != std::string::npos) {
    throw FileFailure{path, 0, {"binary data, not a ZMA file"}};
  }
  try {
    return model::readZma(bytes);
  } catch (const model::CurveError& e) {
    const std::string where = e.line > 0 ? "line " + std::to_string(e.line) + ": " : "";
    throw FileFailure{path, 0, {where + e.what()}};
  }
}

CLI::Option* addCoilOption(CLI::App& command, std::string& coil) {
  return command
      .add_option("--coil", coil,
                  "the voice coil in the fit: plain (default, an inductance Le) or lossy (Le in "
                  "parallel with a resistance R2, as eddy currents make it)")
      ->check(CLI::IsMember({"plain", "lossy"}));
}

model::CoilModel coilOf(const std::string& coil) {
  return coil == "lossy" ? model::CoilModel::Lossy : model::CoilModel::Plain;
}

const char* coilName(model::CoilModel coil) {
  return coil == model::CoilModel::Lossy ? "lossy" : "plain";
}

model::ImpedanceFit fitImpedanceFile(const std::string& path, const model::ImpedanceCurve& curve,
                                     double from_hz, double to_hz, model::CoilModel coil) {
  try {
    return model::fitImpedance(curve, from_hz, to_hz, coil);
  } catch (const model::ModelError& e) {
    throw FileFailure{path, 0, {e.what()}};
  }
}

std::vector<Figure> measuredOhmsAt(const model::ImpedanceCurve& curve,
                                   const std::vector<double>& frequencies_hz) {
  const std::vector<model::ImpedanceSample>& s = curve.samples;
  std::vector<Figure> values;
  values.reserve(frequencies_hz.size());
  for (const double f : frequencies_hz) {
    const auto above = std::lower_bound(
        s.begin(), s.end(), f,
        [](const model::ImpedanceSample& a, double hz) { return a.frequency_hz < hz; });
    if (above == s.end() || (above == s.begin() && above->frequency_hz != f)) {
      values.emplace_back();  // outside the measured span
    } else if (above->frequency_hz == f) {
      values.emplace_back(above->ohms);
    } else {
      const model::ImpedanceSample& below = *(above - 1);
      const double t =
          std::log(f / below.frequency_hz) / std::log(above->frequency_hz / below.frequency_hz);
      values.emplace_back(below.ohms + t * (above->ohms - below.ohms));
    }
  }
  return values;
}

}  // namespace sv::cli
