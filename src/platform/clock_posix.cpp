#include <chrono>
#include <ctime>

#include "platform/terminal_devices.h"

namespace sv {

namespace {

// A page shown for no time at all still stays up for one refresh of the display:
// flipping faster only floods the terminal with frames nobody sees.
constexpr double kDisplayRefreshSeconds = 1.0 / 60;

}  // namespace

void TerminalClock::pauseTicks(long ticks) {
  const auto start = std::chrono::steady_clock::now();
  double seconds = ticks > 0 ? static_cast<double>(ticks) / kTicksPerSecond : 0.0;
  if (ticks <= 0 && isGraphics(screen_.mode())) seconds = kDisplayRefreshSeconds;
  const std::chrono::duration<double> length(seconds);
  terminal_.pauseUntil(
      start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(length), screen_);
}

double TerminalClock::secondsSinceMidnight() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace sv
