#include "app/opening_screen.h"

#include "app/menus.h"
#include "core/program.h"
#include "core/prompts.h"
#include "core/screen_modes.h"

namespace sv {

namespace {

// Sets the logical window, clears the current page and draws picture A on it.
void drawOpeningFrameA(Program& program);
// Draws picture B on page 1 while page 0 stays shown.
void drawOpeningFrameB(Program& program);
// The parts common to both pictures, the title lines last.
void drawOpeningCommon(Program& program);
void printOpeningTitle(Program& program);
// Shows the two pages in turn until the space bar; F faster, S slower.
void animateOpening(Program& program);

struct Segment {
  double x1, y1, x2, y2;
};

struct Arc {
  double cx, cy, radius;
  float start, end;  // radians, as the picture's constants are written
};

// The elements that move between the two pictures.
struct MovingParts {
  Arc upperSurround;
  Arc lowerSurround;
  Segment upperCone;
  Segment lowerCone;
  Arc dustCap;
  Segment upperCoil;
  Segment lowerCoil;
  Arc figure;
};

constexpr MovingParts kPictureA = {
    .upperSurround = {365, 180, 30, 4.547f, 7.689f},
    .lowerSurround = {365, 570, 30, 4.877f, 8.019f},
    .upperCone = {240, 330, 360, 210},
    .lowerCone = {240, 420, 360, 540},
    .dustCap = {190, 375, 65, 5.58f, 7.02f},
    .upperCoil = {150, 330, 240, 330},
    .lowerCoil = {150, 420, 240, 420},
    .figure = {857, 375, 35, 1.867f, 4.416f},
};

constexpr MovingParts kPictureB = {
    .upperSurround = {375, 180, 30, 4.877f, 8.019f},
    .lowerSurround = {375, 570, 30, 4.547f, 7.689f},
    .upperCone = {260, 330, 380, 210},
    .lowerCone = {260, 420, 380, 540},
    .dustCap = {210, 375, 65, 5.58f, 7.02f},
    .upperCoil = {170, 330, 260, 330},
    .lowerCoil = {170, 420, 260, 420},
    .figure = {855, 375, 35, 1.745f, 4.538f},
};

// Magnet, then basket and front flange.
constexpr Segment kCommonLines[] = {
    {130, 300, 130, 450}, {125, 320, 130, 320}, {125, 430, 130, 430}, {125, 320, 125, 430},
    {130, 300, 200, 300}, {130, 450, 200, 450}, {200, 300, 200, 320}, {200, 450, 200, 430},
    {140, 320, 200, 320}, {140, 430, 200, 430}, {140, 320, 140, 340}, {140, 430, 140, 410},
    {140, 340, 200, 340}, {140, 410, 200, 410}, {200, 340, 200, 410}, {200, 315, 370, 150},
    {200, 435, 370, 600}, {370, 110, 370, 150}, {365, 110, 365, 150}, {370, 110, 365, 110},
    {370, 640, 370, 600}, {365, 640, 365, 600}, {365, 640, 370, 640},
};

// The figure at the right.
constexpr Segment kFigureRectangles[] = {
    {850, 200, 860, 550},
    {860, 250, 910, 500},
};

constexpr Segment kFrameRectangles[] = {
    {15, 15, 985, 735},
    {25, 25, 975, 725},
};

constexpr float kFrameDelayStart = 0.2f;
constexpr float kFrameDelayStep = 0.02f;

// Each element is one step: on a text screen (a graphics mode that could not be
// shown) each one fails on its own.
void drawLine(Program& program, const Segment& s) {
  step(program, [&] { program.screen().line(s.x1, s.y1, s.x2, s.y2); });
}

void drawRectangle(Program& program, const Segment& s) {
  step(program, [&] { program.screen().rectangle(s.x1, s.y1, s.x2, s.y2); });
}

// Angles beyond a full turn name the same direction one turn back; the screen
// model takes them so.
void drawArc(Program& program, const Arc& a) {
  step(program, [&] { program.screen().arc(a.cx, a.cy, a.radius, a.start, a.end); });
}

void drawPicture(Program& program, const MovingParts& parts) {
  for (const Segment& r : kFrameRectangles) drawRectangle(program, r);
  drawArc(program, parts.upperSurround);
  drawArc(program, parts.lowerSurround);
  drawLine(program, parts.upperCone);
  drawLine(program, parts.lowerCone);
  drawArc(program, parts.dustCap);
  drawLine(program, parts.upperCoil);
  drawLine(program, parts.lowerCoil);
  drawArc(program, parts.figure);
  drawOpeningCommon(program);
}

void showStill(Program& program, ScreenMode mode) {
  step(program, [&] { setScreenMode(program, mode); });
  drawOpeningFrameA(program);
  waitForKey(program);
}

void showAnimated(Program& program, ScreenMode mode) {
  step(program, [&] { setScreenMode(program, mode); });
  step(program,
       [&] { setColors(program, program.settings.textColor, program.settings.backgroundColor); });
  drawOpeningFrameA(program);
  drawOpeningFrameB(program);
  animateOpening(program);
}

}  // namespace

void OpeningScreen(Program& program) {
  const std::string& type = program.settings.displayType;
  if (type == "HERC") {
    showStill(program, ScreenMode::Mono720x348);
  } else if (type == "CGA") {
    showStill(program, ScreenMode::Mono640x200);
  } else if (type == "EGA") {
    showAnimated(program, ScreenMode::Color640x200);
  } else if (type == "VGA") {
    showAnimated(program, ScreenMode::Color640x350);
  }
}

namespace {

void drawOpeningFrameA(Program& program) {
  step(program, [&] { program.screen().setWindow(0, 0, 1000, 750); });
  clearScreen(program);
  drawPicture(program, kPictureA);
}

void drawOpeningFrameB(Program& program) {
  ScreenModel& screen = program.screen();
  screen.setDrawPage(1);
  screen.setShownPage(0);
  step(program,
       [&] { setColors(program, program.settings.textColor, program.settings.backgroundColor); });
  clearScreen(program);
  drawPicture(program, kPictureB);
}

void drawOpeningCommon(Program& program) {
  for (const Segment& s : kCommonLines) drawLine(program, s);
  for (const Segment& r : kFigureRectangles) drawRectangle(program, r);
  printOpeningTitle(program);
}

void printOpeningTitle(Program& program) {
  printLineAt(program, 11, 30, "SONAVENT");
  printLineAt(program, 13, 30, "FOR THE IBM COMPATIBLE COMPUTER");
  printLineAt(program, 15, 30, program.versionTag);
}

}  // namespace

double adjustedFrameDelay(double frameDelay, const std::string& key) {
  if (key == "F") return frameDelay - kFrameDelayStep;
  if (key == "S") return frameDelay + kFrameDelayStep;
  return frameDelay;
}

namespace {

void animateOpening(Program& program) {
  ScreenModel& screen = program.screen();
  double frameDelay = kFrameDelayStart;
  for (;;) {
    screen.setShownPage(1);
    pauseSeconds(program, frameDelay);
    screen.setShownPage(0);
    pauseSeconds(program, frameDelay);
    const std::string key = program.platform.keyboard.pollKey();
    frameDelay = adjustedFrameDelay(frameDelay, key);
    if (frameDelay < 0) {
      frameDelay = 0;
      program.platform.sound.beep();
    }
    if (key == " ") return;
  }
}

}  // namespace

}  // namespace sv
