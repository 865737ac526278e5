#include "design/design_report.h"

#include "core/number_format.h"

namespace sv {

std::vector<std::string> designReport(const DriverRecord& driver, const CurrentDesign& design) {
  std::vector<std::string> lines = {
      "",
      "",
      "Driver name: " + driver.name,
      "Design type: " + design.designType,
      "Parameters-",
      formatMask("  Free air resonance: ###.## hertz", driver.fs),
      formatMask("  Qts               :   #.####", driver.qts),
      formatMask("  Vas               :  ##.####", driver.vas),
      "",
      formatMask("Enclosure volume    :  ##.## cubic feet", design.boxVolume),
  };
  if (design.designType == kOptimalPorted) {
    lines.push_back(formatMask("Enclosure tuning    :  ##.## hertz", design.tuningFrequency));
    lines.push_back(formatMask("Three dB down at    : ###.## hertz", design.ventedF3));
  }
  if (design.designType == kSealed) {
    lines.push_back(formatMask("Three dB down at    : ###.## hertz", design.sealedF3));
    lines.push_back(formatMask("Qtc                 :   #.####", design.qtc));
    lines.push_back(formatMask("Alpha               :  ##.####", design.alpha));
    lines.push_back(formatMask("System resonance    : ###.#### hertz", design.systemResonance));
  }
  if (design.designType == kNonOptimalPorted) {
    lines.push_back(formatMask("Enclosure tuning    : ###.## hertz", design.tuningFrequency));
  }
  return lines;
}

}  // namespace sv
