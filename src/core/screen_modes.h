#pragma once

#include "platform/screen_model.h"

namespace sv {

struct Program;

// Switches the screen mode; 5 when the display cannot show it (the screen stays).
void setScreenMode(Program& program, ScreenMode mode);
// Colours with the range rules of the current mode; 5 when out of range.
void setColors(Program& program, int foreground, int background);
// Text screen colours by display type: only types ending in "GA" set them.
void applyTextColours(Program& program);
// Identifies the adapter through the video probe and sets displayType.
void detectDisplay(Program& program);

}  // namespace sv
