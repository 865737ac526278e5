#include <chrono>
#include <ctime>

#include "platform/terminal_devices.h"

namespace sv {

void TerminalClock::pauseTicks(long ticks) {
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::duration<double> length(ticks > 0 ? ticks / kTicksPerSecond : 0.0);
  terminal_.pauseUntil(
      start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(length), screen_);
}

double TerminalClock::secondsSinceMidnight() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

}  // namespace sv
