#pragma once

#include "platform/platform.h"
#include "platform/terminal_caps.h"

namespace sv {

// Answers the adapter queries from what the terminal can show.
class TerminalVideoProbe : public VideoProbe {
 public:
  explicit TerminalVideoProbe(const TerminalCaps& caps) : caps_(caps) {}
  std::uint16_t vgaStateQuery() override;
  std::uint16_t equipmentList() override;
  std::uint16_t currentVideoMode() override;
  std::uint8_t egaInfoByte() override;
  std::uint8_t monoStatus() override;

 private:
  TerminalCaps caps_;
};

}  // namespace sv
