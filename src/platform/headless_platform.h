#pragma once

#include <memory>
#include <stdexcept>

#include "platform/platform.h"

namespace sv {

// A key, a printer line or a shell was asked of a machine that has none.
struct HeadlessFault : std::logic_error {
  using std::logic_error::logic_error;
};

// A machine that shows nothing: the screen model is drawn on and read back, the
// host's files are real. Nobody is there to press a key, so a key wait (or a
// poll, which a waiting loop would repeat) is a fault, never a hang. Pauses take
// no time and sounds make none.
class HeadlessPlatform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Platform& platform();
  ScreenModel& screen();

 private:
  struct Devices;
  std::unique_ptr<Devices> devices_;
};

}  // namespace sv
