#pragma once

#include <functional>
#include <utility>

#include "platform/platform.h"
#include "platform/terminal_caps.h"

namespace sv {

// Answers the adapter queries from what the terminal can show, asked only when
// the program asks (the terminal's answer may still be on its way before).
class TerminalVideoProbe : public VideoProbe {
 public:
  explicit TerminalVideoProbe(std::function<TerminalCaps()> caps) : caps_(std::move(caps)) {}
  explicit TerminalVideoProbe(const TerminalCaps& caps) : caps_([caps] { return caps; }) {}
  std::uint16_t vgaStateQuery() override;
  std::uint16_t equipmentList() override;
  std::uint16_t currentVideoMode() override;
  std::uint8_t egaInfoByte() override;
  std::uint8_t monoStatus() override;

 private:
  std::function<TerminalCaps()> caps_;
};

}  // namespace sv
