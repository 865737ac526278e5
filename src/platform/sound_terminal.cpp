#include <algorithm>
#include <chrono>

#include "platform/terminal_devices.h"

namespace sv {

void TerminalSound::note(double, double duration_ticks) {
  terminal_.bell();
  // Each note ends where the one before ended plus its own length, so a run of
  // very short notes lasts exactly as long as its notes add up to.
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::duration<double> length(std::max(duration_ticks, 0.0) / kTicksPerSecond);
  // A note that follows closely on the last one starts where that one was due to end.
  const auto start = (now - end_of_sound_ < std::chrono::milliseconds(50)) ? end_of_sound_ : now;
  end_of_sound_ = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(length);
  terminal_.sleepUntil(end_of_sound_, screen_);
}

void TerminalSound::beep() {
  terminal_.bell();
}

}  // namespace sv
