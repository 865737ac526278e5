#pragma once

#include <string>

namespace sv {

struct Program;

// The title picture at start-up; returns when it is dismissed.
void OpeningScreen(Program& program);

// The frame delay after one polled key: 0.02 s less for "F", more for "S".
// May come out below 0; the animation puts it back to 0.
double adjustedFrameDelay(double frameDelay, const std::string& key);

}  // namespace sv
