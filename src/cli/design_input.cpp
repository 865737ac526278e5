#include "cli/design_input.h"

#include <array>
#include <cmath>
#include <regex>

#include "cli/analysis.h"
#include "cli/values.h"
#include "core/number_format.h"
#include "model/air.h"
#include "model/bandpass_alignment.h"
#include "response/transfer_functions.h"

namespace sv::cli {

namespace {

constexpr NumberRule kSealedVolume{0.01f, 1000000.0f, Unit::CubicFeet};
constexpr NumberRule kResizedOptimumVolume{0.001f, 1000000.0f, Unit::CubicFeet};
constexpr NumberRule kChosenVolume{0.01f, 1000000.0f, Unit::CubicFeet};
constexpr NumberRule kTuning{1.0f, 999.0f, Unit::Hertz};
// What the sealed screen offers for Qtc, taken unchecked as an empty entry is.
constexpr float kOfferedQtc = 0.9f;

void sealedDesign(const DesignOptions& o, Design& d, Steps& steps) {
  d.designType = kSealed;
  if (given(o.volume_option)) {
    // The resize: from the new volume back to the Q and the frequencies.
    const double vb = readNumber("--volume", o.volume, kSealedVolume);
    static_cast<DesignFigures&>(d) = sealedResized(d.driver, vb, steps);
  } else {
    const NumberRule range{static_cast<float>(d.driver.qts) + 0.01f, 5.0f, Unit::None};
    const double qtc = given(o.qtc_option) ? readNumber("--qtc", o.qtc, range) : kOfferedQtc;
    static_cast<DesignFigures&>(d) = sealedFromQtc(d.driver, qtc, steps);
  }
  d.resonantFrequency = sealedResonanceStep(d.driver, d.qtc, steps);
}

void portedDesign(const DesignOptions& o, Design& d, Steps& steps) {
  if (given(o.tuning_option)) {
    // A box of your own, as the manual screen takes it.
    d.designType = kNonOptimalPorted;
    d.boxVolume = readNumber("--volume", o.volume, kChosenVolume);
    d.tuningFrequency = readNumber("--tuning", o.tuning, kTuning);
    // No formula gives this box's -3 dB point: its own curve does. The
    // coefficients' steps are not the design's, so they are not reported.
    Steps curve;
    if (const auto model = responseModel(d, curve)) d.curveF3 = threeDbDownHz(*model);
    return;
  }
  d.designType = kOptimalPorted;
  if (given(o.volume_option)) {
    // The optimum screen's resize.
    const double vb = readNumber("--volume", o.volume, kResizedOptimumVolume);
    static_cast<DesignFigures&>(d) = optimumResized(d.driver, vb, steps);
  } else {
    static_cast<DesignFigures&>(d) = optimumFromDriver(d.driver, steps);
  }
  d.deviation = deviationStep(d.driver, d.boxVolume, steps);
}

constexpr NumberRule kRadiatorFs{1.0f, 999.0f, Unit::Hertz, false};
constexpr NumberRule kRadiatorQ{0.1f, 999.0f, Unit::None, false};
constexpr NumberRule kRadiatorVas{0.001f, 1000000.0f, Unit::CubicFeet, false};
constexpr NumberRule kRadiatorSd{1.0f, 100000.0f, Unit::None, false};   // square centimetres
constexpr NumberRule kRadiatorXmax{0.01f, 1000.0f, Unit::None, false};  // millimetres
constexpr NumberRule kAddedMass{0.0f, 100000.0f, Unit::None, false};    // grams
constexpr NumberRule kChamberLossQ{0.1f, 1000000.0f, Unit::None, false};
constexpr NumberRule kRearPort{0.05f, 999.0f, Unit::Inches, false};

std::optional<double> optionalNumber(const std::string& option, const std::string& text,
                                     const NumberRule& rule) {
  if (text.empty()) return std::nullopt;
  return readNumber(option, text, rule);
}

double requiredNumber(const std::string& option, const std::string& text, const NumberRule& rule) {
  if (text.empty()) throw UsageError(option + ": no value given (" + rangeText(rule) + ")");
  return readNumber(option, text, rule);
}

// The radiators' mass follows from the tuning wanted, or the tuning from the
// mass; with neither the optimum vented box's volume and tuning are the start
// (a radiator box tunes as the vented box of the radiators' acoustic mass).
void radiatorDesign(const DesignOptions& o, Design& d, Steps& steps) {
  d.designType = "passive radiator";
  d.kind = model::BoxKind::PassiveRadiator;
  const model::PassiveRadiator r = readRadiator(o);
  const bool volume = given(o.volume_option);
  const bool tuning = given(o.tuning_option);
  if (tuning && !volume) throw UsageError("--tuning: needs --volume");
  std::optional<double> mass_g = optionalNumber("--pr-mass", o.pr_mass, kAddedMass);
  if (volume) {
    d.boxVolume = readNumber("--volume", o.volume, kChosenVolume);
    if (tuning) d.tuningFrequency = readNumber("--tuning", o.tuning, kTuning);
    if (!tuning && !mass_g)
      d.tuningFrequency = optimumResized(d.driver, *d.boxVolume, steps).tuningFrequency;
  } else {
    const DesignFigures optimum = optimumFromDriver(d.driver, steps);
    d.boxVolume = optimum.boxVolume;
    if (!mass_g) d.tuningFrequency = optimum.tuningFrequency;
  }
  if (!d.boxVolume) return;
  const double vb = *d.boxVolume * model::kCubicMetresPerCubicFoot;
  if (!mass_g) {
    if (!d.tuningFrequency) return;
    const double kg = model::addedMassForTuning(r, vb, *d.tuningFrequency);
    if (kg < 0) {
      throw UsageError("--tuning: the radiators alone tune this box to " +
                       hertzText(model::radiatorTuning(r, vb)) + " Hz; added mass only lowers it");
    }
    mass_g = kg * 1000;
  }
  d.addedMassG = *mass_g;
  d.radiator = model::withAddedMass(r, *mass_g / 1000);
  d.tuningFrequency = model::radiatorTuning(*d.radiator, vb);
}

constexpr NumberRule kPassbandGain{-30.0f, 30.0f, Unit::None, false};

// Without its volumes and tuning, the 4th-order box of the published procedure
// for the passband's ripple and gain wanted.
void bandpass4FromPassband(const DesignOptions& o, Design& d) {
  const std::array<model::BandpassShape, 3>& shapes = model::bandpassShapes();
  const model::BandpassShape* shape = shapes.data();
  if (!o.ripple.empty()) {
    const double ripple = readNumber("--ripple", o.ripple, {0.0f, 99.0f, Unit::None, false});
    shape = nullptr;
    for (const model::BandpassShape& s : shapes) {
      if (std::abs(s.rippleDb - ripple) < 1e-9) shape = &s;
    }
    if (shape == nullptr) throw UsageError("--ripple: 0, 0.35 or 1.25 dB, not " + o.ripple);
  }
  const double gain = o.gain.empty() ? 0 : readNumber("--gain", o.gain, kPassbandGain);
  const double qts = d.driver.qts;
  const std::optional<model::Bandpass4Alignment> a = model::bandpass4ForGain(qts, *shape, gain);
  if (!a) {
    throw UsageError("--gain: a driver of Qts " + formatShort(qts) + " needs more than " +
                     formatShort(model::bandpass4LeastGainDb(qts, *shape)) + " dB at a ripple of " +
                     formatShort(shape->rippleDb) + " dB");
  }
  const double fs = d.driver.fs;
  d.boxVolume = d.driver.vas / a->frontAlpha;
  d.tuningFrequency = a->fbOverFs * fs;
  d.rearVolume = d.driver.vas / a->rearAlpha;
  d.passbandLowHz = a->flOverFs * fs;
  d.passbandHighHz = a->fhOverFs * fs;
  d.passbandGainDb = a->gainDb;
  d.passbandRippleDb = shape->rippleDb;
}

void bandpassDesign(const DesignOptions& o, Design& d) {
  const bool sixth = o.box == ModelBox::Bandpass6;
  if (!sixth) {
    d.designType = "bandpass, 4th order";
    d.kind = model::BoxKind::Bandpass4;
  } else if (o.tuned.empty() || o.tuned == "series") {
    d.designType = "bandpass, 6th order, series tuned";
    d.kind = model::BoxKind::Bandpass6Series;
  } else if (o.tuned == "parallel") {
    d.designType = "bandpass, 6th order, parallel tuned";
    d.kind = model::BoxKind::Bandpass6Parallel;
  } else {
    throw UsageError("--tuned: \"" + o.tuned + "\" is not series or parallel");
  }
  const bool passband = !o.ripple.empty() || !o.gain.empty();
  if (!sixth && o.volume.empty() && o.tuning.empty() && o.rear_volume.empty()) {
    bandpass4FromPassband(o, d);
  } else if (passband) {
    throw UsageError(std::string(o.gain.empty() ? "--ripple" : "--gain") +
                     ": only without --volume, --tuning and --rear-volume");
  } else {
    d.boxVolume = requiredNumber("--volume", o.volume, kChosenVolume);
    d.tuningFrequency = requiredNumber("--tuning", o.tuning, kTuning);
    d.rearVolume = requiredNumber("--rear-volume", o.rear_volume, kChosenVolume);
  }
  if (sixth) d.rearTuning = requiredNumber("--rear-tuning", o.rear_tuning, kTuning);
  d.rearQl = optionalNumber("--rear-ql", o.rear_ql, kChamberLossQ);
  d.rearQa = optionalNumber("--rear-qa", o.rear_qa, kChamberLossQ);
  d.rearQp = optionalNumber("--rear-qp", o.rear_qp, kChamberLossQ);
  d.rearPortDiameterIn = optionalNumber("--rear-port-diameter", o.rear_port_diameter, kRearPort);
}

// "2s2p": the drivers of each string and the strings.
bool readStrings(const std::string& text, int& series, int& parallel) {
  static const std::regex kStrings("([1-9][0-9]{0,3})s([1-9][0-9]{0,3})p");
  std::smatch m;
  if (!std::regex_match(text, m, kStrings)) return false;
  series = std::stoi(m[1].str());
  parallel = std::stoi(m[2].str());
  return true;
}

}  // namespace

model::PassiveRadiator readRadiator(const DesignOptions& o) {
  model::PassiveRadiator r;
  r.fs = requiredNumber("--pr-fs", o.pr_fs, kRadiatorFs);
  r.qms = optionalNumber("--pr-qms", o.pr_qms, kRadiatorQ).value_or(model::kLossless);
  r.vas = requiredNumber("--pr-vas", o.pr_vas, kRadiatorVas) * model::kCubicMetresPerCubicFoot;
  r.sd = requiredNumber("--pr-sd", o.pr_sd, kRadiatorSd) / 10000;
  r.xmax = optionalNumber("--pr-xmax", o.pr_xmax, kRadiatorXmax).value_or(0) / 1000;
  r.count = o.pr_count.empty() ? 1 : readInteger("--pr-count", o.pr_count, 1, 16);
  return r;
}

model::DriverArrangement readArrangement(const ArrangementOptions& o) {
  model::DriverArrangement a;
  const bool isobaric = !o.isobaric.empty();
  if (isobaric)
    a.isobaric = o.isobaric == "tunnel" ? model::Isobaric::Tunnel : model::Isobaric::Clamshell;
  // A pair unless told how many.
  int count = o.drivers.empty() ? (isobaric ? 2 : 1) : readInteger("--drivers", o.drivers, 1, 1024);
  int series = 1;
  int parallel = 1;
  if (readStrings(o.wiring, series, parallel)) {
    if (!o.drivers.empty() && series * parallel != count) {
      throw UsageError("--wiring: " + o.wiring + " is " + std::to_string(series * parallel) +
                       " drivers, not the " + std::to_string(count) + " of --drivers");
    }
    count = series * parallel;
  } else if (o.wiring.empty() || o.wiring == "parallel") {
    parallel = count;
  } else if (o.wiring == "series") {
    series = count;
  } else {
    throw UsageError("--wiring: \"" + o.wiring +
                     "\" is not parallel, series or SsPp (2s2p: 2 strings of 2 in series)");
  }
  if (count > 1024) throw UsageError("--wiring: at most 1024 drivers");
  a.series = series;
  a.parallel = parallel;
  if (isobaric && count % 2 != 0) {
    throw UsageError("--isobaric: pairs need an even count of drivers, not " +
                     std::to_string(count));
  }
  if (!o.voice_coils.empty()) a.voiceCoils = readInteger("--voice-coils", o.voice_coils, 1, 2);
  if (a.voiceCoils == 2) {
    if (o.coil_wiring.empty()) {
      throw UsageError("--coil-wiring: no value given (series or parallel, with --voice-coils 2)");
    }
    a.coilWiring =
        o.coil_wiring == "series" ? model::CoilWiring::Series : model::CoilWiring::Parallel;
  } else if (!o.coil_wiring.empty()) {
    throw UsageError("--coil-wiring: only with --voice-coils 2");
  }
  return a;
}

CurrentDesign Design::record() const {
  CurrentDesign d;
  d.designType = designType;
  publish(d);
  return d;
}

bool Design::complete() const {
  return DesignFigures::complete(designType);
}

Design computeDesign(const DesignOptions& options, Files& files, Steps& steps) {
  Design d;
  d.arrangement = readArrangement(options.arrangement);
  RichDriver rich;
  d.each = readDriver(options.driver, files, &rich);
  if (rich.sheet.value(model::Quantity::Fs)) d.sheet = rich.sheet;
  d.driver = d.each;
  d.driver.vas *= model::complianceVolumeFactor(d.arrangement);
  d.box = options.box;
  if (options.box == ModelBox::Radiator) {
    radiatorDesign(options, d, steps);
  } else if (options.box != ModelBox::None) {
    bandpassDesign(options, d);
  } else if (options.sealed) {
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
  const std::vector<int> grid = responseGrid(resolution);
  const std::vector<Figure> levels = tableLevels(*model, grid, steps);
  for (size_t i = 0; i < grid.size(); ++i) points.push_back({grid[i], levels[i]});
  return points;
}

}  // namespace sv::cli
