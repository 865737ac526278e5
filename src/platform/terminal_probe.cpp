#include "platform/terminal_probe.h"

// A terminal that can show the graphics screens in 16 colours (pixels, or braille
// characters) answers as a VGA; any other as an adapter nobody can identify
// (40-column colour equipment), which the detection reports and takes for CGA.

namespace sv {

namespace {

bool showsVga(const TerminalCaps& caps) {
  return caps.kitty || caps.sixel || (caps.answered && caps.unicode);
}

}  // namespace

std::uint16_t TerminalVideoProbe::vgaStateQuery() {
  return showsVga(caps_()) ? 0x001B : 0;
}
std::uint16_t TerminalVideoProbe::equipmentList() {
  return 0x10;
}
std::uint16_t TerminalVideoProbe::currentVideoMode() {
  return 3;
}
std::uint8_t TerminalVideoProbe::egaInfoByte() {
  return 0;
}
std::uint8_t TerminalVideoProbe::monoStatus() {
  return 0;
}

}  // namespace sv
