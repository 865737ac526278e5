#include "platform/graphics_frame.h"

// First cut: graphics screens show their text grid only.

namespace sv {

TerminalCaps queryTerminalCaps(int, int) { return {}; }

std::string renderGraphicsFrame(const ScreenModel& model, const TerminalCaps&) {
  std::string out = "\x1b[0m\x1b[2J";
  for (int r = 1; r <= model.rows(); ++r) {
    out += "\x1b[" + std::to_string(r) + ";1H";
    for (int c = 1; c <= model.cols(); ++c) {
      const unsigned char ch = model.cell(r, c).ch;
      out += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : ' ';
    }
  }
  return out;
}

std::string leaveGraphicsBytes(const TerminalCaps&) { return {}; }

}  // namespace sv
