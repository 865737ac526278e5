#pragma once

#include <string>

#include "platform/screen_model.h"

namespace sv {

// What the terminal told us at start-up about showing pixels.
struct TerminalCaps {
  bool kitty = false;  // kitty graphics protocol
  bool sixel = false;  // DA1 attribute 4
  int window_width_px = 0;   // TIOCGWINSZ pixel size, 0 when unknown
  int window_height_px = 0;
  int cols = 80;  // window size in cells
  int rows = 25;
};

// Asks the terminal what it can show (kitty query, then DA1), reading the
// replies on `in_fd` until the DA1 answer or about half a second.
TerminalCaps queryTerminalCaps(int in_fd, int out_fd);

// Bytes that show the shown page of a graphics-mode screen, the text grid drawn
// over it as real characters. The caller writes them as one frame.
std::string renderGraphicsFrame(const ScreenModel& model, const TerminalCaps& caps);

// Bytes that take the picture away again before the text screen is repainted.
std::string leaveGraphicsBytes(const TerminalCaps& caps);

}  // namespace sv
