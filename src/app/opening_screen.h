#pragma once

#include <string>

namespace sv {

struct Program;

// The title picture at start-up; returns when it is dismissed.
void OpeningScreen(Program& program);
// Sets the logical window, clears the current page and draws picture A on it.
void drawOpeningFrameA(Program& program);
// Draws picture B on page 1 while page 0 stays shown.
void drawOpeningFrameB(Program& program);
// The parts common to both pictures, the title lines last.
void drawOpeningCommon(Program& program);
void printOpeningTitle(Program& program);
// Shows the two pages in turn until the space bar; F faster, S slower.
void animateOpening(Program& program);

// The frame delay after one polled key: 0.02 s less for "F", more for "S".
// May come out below 0; the animation puts it back to 0.
double adjustedFrameDelay(double frameDelay, const std::string& key);

}  // namespace sv
