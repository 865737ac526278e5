#pragma once

#include <string>
#include <vector>

#include "core/records.h"

namespace sv {

// The lines of the design report: two empty lines, the driver, the enclosure
// volume, then the figures of the design's own type.
std::vector<std::string> designReport(const DriverRecord& driver, const CurrentDesign& design);

}  // namespace sv
