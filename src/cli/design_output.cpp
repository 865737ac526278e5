#include "cli/design_output.h"

#include <string>

#include "cli/values.h"
#include "model/box.h"
#include "model/driver_arrangement.h"
#include "platform/file_names.h"

namespace sv::cli {

namespace {

// The rows of the results screens (without the screen's first column), and
// their litre forms, with the point where the rows around them have it.
constexpr const char* kVas = "Vas                   =  ##.### cubic feet";
constexpr const char* kVasLitres = "Vas                   = ###.### liters";
constexpr const char* kVolume = "Enclosure volume      =  ##.### cubic feet";
constexpr const char* kVolumeLitres = "Enclosure volume      = ###.### liters";

Figure litres(const Figure& cubic_feet) {
  return inLitres(cubic_feet);
}

// What a box only the model designs adds: its rear chamber or its radiators.
void describeModelBox(const Design& design, bool metric, Output& output) {
  std::vector<std::string>& text = output.text;
  if (design.radiator) {
    const model::PassiveRadiator& r = *design.radiator;
    output.add("radiator_count", static_cast<double>(r.count));
    output.add("radiator_added_mass_g", design.addedMassG);
    output.add("radiator_fs_hz", r.fs);
    output.add("radiator_qms", r.qms);
    text.push_back(masked("Enclosure tuning (Fb) =  ##.### hertz", design.tuningFrequency));
    text.push_back("Passive radiators     = " + std::to_string(r.count));
    text.push_back(masked("Mass added to each    = ####.## grams", design.addedMassG));
    text.push_back(masked("Radiator resonance    = ###.### hertz (with the mass)", r.fs));
    return;
  }
  output.add("rear_volume_ft3", design.rearVolume);
  output.add("rear_volume_l", litres(design.rearVolume));
  text.push_back(masked("Front chamber tuning  =  ##.### hertz", design.tuningFrequency));
  text.push_back(metric
                     ? masked("Rear chamber volume   = ###.### liters", litres(design.rearVolume))
                     : masked("Rear chamber volume   =  ##.### cubic feet", design.rearVolume));
  if (design.rearTuning) {
    output.add("rear_tuning_hz", design.rearTuning);
    text.push_back(masked("Rear chamber tuning   =  ##.### hertz", design.rearTuning));
  }
}

}  // namespace

void describeDesign(const Design& design, bool metric, Output& output) {
  const DriverRecord& driver = design.each;
  const std::string name = hostName(driver.name);  // the code page's characters in UTF-8
  output.add("name", name);
  output.add("design_type", design.designType);
  output.addEntered("fs_hz", driver.fs);
  output.addEntered("qts", driver.qts);
  output.addEntered("vas_ft3", driver.vas);
  output.add("vas_l", enteredLitres(driver.vas));
  const model::DriverArrangement& a = design.arrangement;
  const bool several = !model::single(a);
  if (several) {
    // What the box holds; the design is that of the driver standing for them all.
    output.add("arrangement", model::arrangementText(a));
    output.add("drivers", static_cast<double>(model::driverCount(a)));
    output.add("wiring", model::wiringName(a));
    output.add("isobaric", model::isobaricName(a.isobaric));
    output.add("voice_coils", static_cast<double>(a.voiceCoils));
    // Empty for one coil: the same keys whatever the drivers.
    if (a.voiceCoils == 2) {
      output.add("coil_wiring", model::coilWiringName(a.coilWiring));
    } else {
      output.add("coil_wiring", Figure{});
    }
    output.add("equivalent_vas_ft3", design.driver.vas);
    output.add("equivalent_vas_l", litres(design.driver.vas));
  }
  output.addEntered("volume_ft3", design.boxVolume);
  output.add("volume_l", enteredLitres(design.boxVolume));

  std::vector<std::string>& text = output.text;
  if (!name.empty()) text.push_back("Driver name           = " + name);
  text.push_back("Design type           = " + design.designType);
  text.push_back(masked("Qts                   =  ##.###", driver.qts));
  text.push_back(metric ? masked(kVasLitres, litres(driver.vas)) : masked(kVas, driver.vas));
  text.push_back(masked("Free air resonance    =  ##.### hertz", driver.fs));
  if (several) {
    text.push_back("Drivers               = " + model::arrangementText(a));
    text.push_back(
        metric ? masked("Vas of them all       = ####.### liters", litres(design.driver.vas))
               : masked("Vas of them all       = ###.### cubic feet", design.driver.vas));
  }
  text.emplace_back();
  text.push_back(metric ? masked(kVolumeLitres, litres(design.boxVolume))
                        : masked(kVolume, design.boxVolume));

  // The same keys for every design type, so that the CSV rows of sealed and
  // ported designs make one table; a figure a type has not is empty.
  const bool sealed = design.designType == kSealed;
  const bool optimal = design.designType == kOptimalPorted;
  output.addEntered("qtc", sealed ? design.qtc : Figure{});
  output.add("alpha", sealed ? design.alpha : Figure{});
  output.add("resonance_hz", sealed ? design.resonantFrequency : Figure{});
  output.add("system_resonance_hz", sealed ? design.systemResonance : Figure{});
  output.addEntered("tuning_hz", sealed ? Figure{} : design.tuningFrequency);
  output.add("f3_hz", sealed ? design.sealedF3 : optimal ? design.ventedF3 : design.curveF3);
  output.add("deviation_db", optimal ? design.deviation : Figure{});

  if (sealed) {
    text.push_back(masked("System is down 3 dB   @ ###.### hertz", design.sealedF3));
    text.push_back(masked("System Q (Qtc)        =  ##.###", design.qtc) +
                   " (typically between 0.577 AND 1.2)");
    text.push_back(masked("Alpha                 =  ##.###", design.alpha) +
                   " (typically between 3.0 and 10)");
    text.push_back(masked("Resonant frequency    = ###.### hertz", design.resonantFrequency));
  } else if (optimal) {
    text.push_back(masked("Enclosure tuning      =  ##.### hertz", design.tuningFrequency));
    text.push_back(masked("System is down 3 dB   @ ###.### hertz", design.ventedF3));
    text.emplace_back();
    text.push_back(masked("Deviation from flat response   = +##.## dB", design.deviation));
  } else if (design.box == ModelBox::None) {
    text.push_back(masked("Enclosure tuning      =  ##.### hertz", design.tuningFrequency));
    text.push_back(masked("System is down 3 dB   @ ###.### hertz", design.curveF3));
  } else {
    describeModelBox(design, metric, output);
  }
}

std::string arrangementSuffix(const Design& design) {
  if (model::single(design.arrangement)) return "";
  return ", " + model::arrangementText(design.arrangement);
}

}  // namespace sv::cli
