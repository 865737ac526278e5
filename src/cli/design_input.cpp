#include "cli/design_input.h"

#include "cli/analysis.h"
#include "cli/design_commands.h"
#include "cli/values.h"
#include "design/optimum_alignment.h"
#include "design/sealed_box.h"
#include "response/response_table.h"

namespace sv::cli {

namespace {

constexpr NumberRule kSealedVolume{0.01f, 1000000.0f, Unit::CubicFeet};
constexpr NumberRule kResizedOptimumVolume{0.001f, 1000000.0f, Unit::CubicFeet};
constexpr NumberRule kChosenVolume{0.01f, 1000000.0f, Unit::CubicFeet};
constexpr NumberRule kTuning{1.0f, 999.0f, Unit::Hertz};
// What the sealed screen offers for Qtc, taken unchecked as an empty entry is.
constexpr float kOfferedQtc = 0.9f;

bool given(const CLI::Option* option) {
  return option != nullptr && option->count() > 0;
}

// From alpha on, a design from Qtc and a resize go the same way; a figure whose
// input is empty is not computed.
void alphaAndResonance(Design& d, Steps& steps) {
  if (d.boxVolume) {
    d.alpha = steps.figure("alpha", [&] { return complianceRatio(d.driver.vas, *d.boxVolume); });
  }
  if (d.alpha) {
    d.systemResonance = steps.figure("system resonance",
                                     [&] { return sealedSystemResonance(d.driver.fs, *d.alpha); });
  }
}

void sealedCorner(Design& d, Steps& steps) {
  if (d.systemResonance && d.qtc) {
    d.sealedF3 =
        steps.figure("-3 dB point", [&] { return cornerFrequency(*d.systemResonance, *d.qtc); });
  }
  if (d.qtc) {
    d.resonantFrequency = steps.figure(
        "resonant frequency", [&] { return sealedResonance(*d.qtc, d.driver.fs, d.driver.qts); });
  }
}

void sealedDesign(const DesignOptions& o, Design& d, Steps& steps) {
  d.designType = kSealed;
  if (given(o.volume_option)) {
    // The resize: from the new volume back to the Q and the frequencies.
    d.boxVolume = readNumber("--volume", o.volume, kSealedVolume);
    alphaAndResonance(d, steps);
    if (d.systemResonance) {
      d.qtc = steps.figure(
          "Qtc", [&] { return resizedQtc(d.driver.qts, *d.systemResonance, d.driver.fs); });
    }
  } else {
    const NumberRule range{static_cast<float>(d.driver.qts) + 0.01f, 5.0f, Unit::None};
    d.qtc = given(o.qtc_option) ? readNumber("--qtc", o.qtc, range) : kOfferedQtc;
    d.boxVolume = steps.figure("enclosure volume",
                               [&] { return sealedBoxVolume(*d.qtc, d.driver.qts, d.driver.vas); });
    alphaAndResonance(d, steps);
  }
  sealedCorner(d, steps);
}

void portedDesign(const DesignOptions& o, Design& d, Steps& steps) {
  const DriverRecord& driver = d.driver;
  if (given(o.tuning_option)) {
    // A box of your own, as the manual screen takes it.
    d.designType = kNonOptimalPorted;
    d.boxVolume = readNumber("--volume", o.volume, kChosenVolume);
    d.tuningFrequency = readNumber("--tuning", o.tuning, kTuning);
    return;
  }
  d.designType = kOptimalPorted;
  if (given(o.volume_option)) {
    // The optimum screen's resize.
    const double vb = readNumber("--volume", o.volume, kResizedOptimumVolume);
    d.boxVolume = vb;
    d.ventedF3 =
        steps.figure("-3 dB point", [&] { return resizedVentedF3(driver.fs, driver.vas, vb); });
    if (d.ventedF3) {
      d.tuningFrequency = steps.figure("enclosure tuning",
                                       [&] { return resizedTuning(*d.ventedF3, driver.vas, vb); });
    }
  } else {
    d.boxVolume =
        steps.figure("enclosure volume", [&] { return optimumBoxVolume(driver.qts, driver.vas); });
    d.ventedF3 =
        steps.figure("-3 dB point", [&] { return optimumVentedF3(driver.qts, driver.fs); });
    if (d.ventedF3) {
      d.tuningFrequency =
          steps.figure("enclosure tuning", [&] { return optimumTuning(driver.qts, *d.ventedF3); });
    }
  }
  if (d.boxVolume) {
    d.deviation = steps.figure("deviation from flat response", [&] {
      return ventedDeviationDb(driver.qts, driver.vas, *d.boxVolume);
    });
  }
}

}  // namespace

Design computeDesign(const DesignOptions& options, Files& files, Steps& steps) {
  Design d;
  d.driver = readDriver(options.driver, files);
  if (options.sealed) {
    sealedDesign(options, d, steps);
  } else {
    portedDesign(options, d, steps);
  }
  return d;
}

std::vector<ResponsePoint> designResponse(const Design& design, int resolution, Steps& steps) {
  std::vector<ResponsePoint> points;
  // Without its coefficients there is no curve of this design to compute.
  const std::optional<ResponseModel> model = responseModel(design, steps);
  if (!model) return points;
  for (int f : responseGrid(resolution)) {
    points.push_back({f, steps.figure("level at " + std::to_string(f) + " hertz",
                                      [&] { return tableLevelDb(*model, f); })});
  }
  return points;
}

}  // namespace sv::cli
