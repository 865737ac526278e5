#include "response/response_steps.h"

#include <string>
#include <variant>

#include "core/number_format.h"

namespace sv {

std::optional<VentedCoefficients> ventedCoefficients(const DriverRecord& driver, double fb,
                                                     double vb, StepRunner& steps) {
  const double fs = driver.fs, qts = driver.qts, vas = driver.vas;
  const Figure a = steps.figure("coefficient A", [&] { return ventedCoefficientA(fb, fs); });
  Figure b, c;
  if (known(a)) {
    b = steps.figure("coefficient B", [&] { return ventedCoefficientB(*a, qts, fb, fs); });
  }
  if (known(a)) {
    c = steps.figure("coefficient C", [&] { return ventedCoefficientC(*a, qts, vas, vb, fb, fs); });
  }
  const Figure d = steps.figure("coefficient D", [&] { return ventedCoefficientD(qts, fb, fs); });
  if (!known(a, b, c, d)) return std::nullopt;
  return VentedCoefficients{*a, *b, *c, *d};
}

std::optional<ResponseModel> responseModel(const DriverRecord& driver, const CurrentDesign& design,
                                           StepRunner& steps) {
  if (design.designType == kSealed) return SealedResponse{design.systemResonance, design.qtc};
  const std::optional<VentedCoefficients> k =
      ventedCoefficients(driver, design.tuningFrequency, design.boxVolume, steps);
  if (!k) return std::nullopt;
  return VentedResponse{driver.fs, *k};
}

double tableLevelDb(const ResponseModel& model, int frequency_hz) {
  if (const auto* sealed = std::get_if<SealedResponse>(&model)) {
    return sealedLevelDb(frequency_hz, sealed->fc, sealed->qtc);
  }
  const auto& vented = std::get<VentedResponse>(model);
  return ventedLevelDb(frequency_hz, vented.fs, vented.k);
}

namespace {

std::string at(double frequency_hz) {
  return " at " + formatShort(frequency_hz) + " hertz";
}

}  // namespace

Figure tableLevelAt(const ResponseModel& model, int frequency_hz, StepRunner& steps) {
  return steps.figureNamedOnFailure([&] { return "level" + at(frequency_hz); },
                                    [&] { return tableLevelDb(model, frequency_hz); });
}

Figure levelAt(const ResponseModel& model, double frequency_hz, StepRunner& steps) {
  return steps.figureNamedOnFailure([&] { return "level" + at(frequency_hz); },
                                    [&] { return responseLevelDb(model, frequency_hz); });
}

Figure phaseAt(const ResponseModel& model, double frequency_hz, StepRunner& steps) {
  return steps.figureNamedOnFailure([&] { return "phase" + at(frequency_hz); },
                                    [&] { return responsePhaseDeg(model, frequency_hz); });
}

Figure groupDelayAt(const ResponseModel& model, double frequency_hz, StepRunner& steps) {
  return steps.figureNamedOnFailure([&] { return "group delay" + at(frequency_hz); },
                                    [&] { return responseGroupDelayMs(model, frequency_hz); });
}

std::vector<Figure> tableLevels(const ResponseModel& model, const std::vector<int>& grid,
                                StepRunner& steps) {
  std::vector<Figure> levels;
  levels.reserve(grid.size());
  for (int f : grid) levels.push_back(tableLevelAt(model, f, steps));
  return levels;
}

}  // namespace sv
