#include "platform/terminal_answers.h"

namespace sv {

void TerminalAnswers::feed(unsigned char byte) {
  constexpr unsigned char kEsc = 0x1b;
  // Strings (DCS, APC, OSC) hold no Esc before their end: their bodies pass in
  // the ground state, and "Esc \" ends them there.
  if (byte == kEsc) {
    state_ = kEscape;
    return;
  }
  if (state_ == kEscape) {
    state_ = byte == '[' ? kControl : kGround;
    first_ = 0;
    length_ = 0;
    return;
  }
  if (state_ != kControl) return;
  if (byte >= 0x20 && byte <= 0x3F) {
    if (length_ == 0) first_ = byte;
    if (length_ < 255) ++length_;
    return;
  }
  state_ = kGround;
  const bool attributes = byte == 'c' && first_ == '?';
  const bool status = byte == 'n' && length_ == 1 && (first_ == '0' || first_ == '3');
  if ((attributes || status) && due_ > 0) --due_;
}

}  // namespace sv
