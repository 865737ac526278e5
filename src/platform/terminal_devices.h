#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/terminal_posix.h"

// The devices of the real machine that live on the terminal.

namespace sv {

// The terminal shows every mode: pictures as kitty graphics, sixel, or braille at worst.
class TerminalDisplay : public Display {
 public:
  bool canShow(ScreenMode) const override { return true; }
};

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(Terminal& terminal, const ScreenModel& screen)
      : terminal_(terminal), screen_(screen) {}
  std::string waitKey() override { return terminal_.waitKey(screen_); }
  std::string pollKey() override { return terminal_.pollKey(screen_); }

 private:
  Terminal& terminal_;
  const ScreenModel& screen_;
};

class TerminalClock : public Clock {
 public:
  TerminalClock(Terminal& terminal, const ScreenModel& screen)
      : terminal_(terminal), screen_(screen) {}
  void pauseTicks(long ticks) override;
  double secondsSinceMidnight() override;

 private:
  Terminal& terminal_;
  const ScreenModel& screen_;
};

// The terminal bell stands for the speaker; each note still takes its time.
class TerminalSound : public Sound {
 public:
  TerminalSound(Terminal& terminal, const ScreenModel& screen)
      : terminal_(terminal), screen_(screen) {}
  void note(double frequency_hz, double duration_ticks) override;
  void beep() override;

 private:
  Terminal& terminal_;
  const ScreenModel& screen_;
  Terminal::TimePoint end_of_sound_{};  // notes follow each other without drift
};

// The user's login shell, in the same terminal.
class LoginShell : public CommandShell {
 public:
  explicit LoginShell(Terminal& terminal) : terminal_(terminal) {}
  void run() override;

 private:
  Terminal& terminal_;
};

}  // namespace sv
