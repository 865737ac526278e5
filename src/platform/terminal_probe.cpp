#include "platform/terminal_probe.h"

// First cut: an adapter that cannot be identified (40-column colour equipment).

namespace sv {

std::uint16_t TerminalVideoProbe::vgaStateQuery() { return 0; }
std::uint16_t TerminalVideoProbe::equipmentList() { return 0x10; }
std::uint16_t TerminalVideoProbe::currentVideoMode() { return 3; }
std::uint8_t TerminalVideoProbe::egaInfoByte() { return 0; }
std::uint8_t TerminalVideoProbe::monoStatus() { return 0; }

}  // namespace sv
