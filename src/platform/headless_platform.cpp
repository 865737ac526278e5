#include "platform/headless_platform.h"

#include <ctime>

#include "platform/files_posix.h"

namespace sv {

namespace {

class ModelDisplay : public Display {
 public:
  bool canShow(ScreenMode) const override { return true; }
};

class NoKeyboard : public Keyboard {
 public:
  std::string waitKey() override { throw HeadlessFault("a key was awaited with no keyboard"); }
  std::string pollKey() override { throw HeadlessFault("a key was polled with no keyboard"); }
};

class InstantClock : public Clock {
 public:
  void pauseTicks(long) override {}
  double secondsSinceMidnight() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  }
};

class Silence : public Sound {
 public:
  void note(double, double) override {}
  void beep() override {}
};

class NoPrinter : public Printer {
 public:
  void printLine(const std::string&) override {
    throw HeadlessFault("a report line was printed with no printer");
  }
};

class NoShell : public CommandShell {
 public:
  void run() override { throw HeadlessFault("a shell was started with no terminal"); }
};

// Answers as a VGA: the model shows every mode.
class VgaProbe : public VideoProbe {
 public:
  std::uint16_t vgaStateQuery() override { return 0x001B; }
  std::uint16_t equipmentList() override { return 0x0020; }
  std::uint16_t currentVideoMode() override { return 0x0003; }
  std::uint8_t egaInfoByte() override { return 0; }
  std::uint8_t monoStatus() override { return 0; }
};

}  // namespace

struct HeadlessPlatform::Devices {
  ScreenModel screen;
  ModelDisplay display;
  NoKeyboard keyboard;
  InstantClock clock;
  Silence sound;
  NoPrinter printer;
  PosixFiles files;
  NoShell shell;
  VgaProbe probe;
  Platform platform{screen, display, keyboard, clock, sound, printer, files, shell, probe};
};

HeadlessPlatform::HeadlessPlatform() : devices_(std::make_unique<Devices>()) {}
HeadlessPlatform::~HeadlessPlatform() = default;

Platform& HeadlessPlatform::platform() {
  return devices_->platform;
}

ScreenModel& HeadlessPlatform::screen() {
  return devices_->screen;
}

}  // namespace sv
