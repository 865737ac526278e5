#pragma once

#include <string>

#include "cli/design_input.h"
#include "cli/output.h"

namespace sv::cli {

// The design's figures: JSON/CSV fields, and the text lines with the screens'
// masks (litres with metric).
void describeDesign(const Design& design, bool metric, Output& output);

// ", 4 drivers, 2 in series x 2 in parallel" for a file's header; nothing for one driver.
std::string arrangementSuffix(const Design& design);

}  // namespace sv::cli
