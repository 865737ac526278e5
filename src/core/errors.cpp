#include "core/errors.h"

#include "core/number_format.h"
#include "core/program.h"

namespace sv {

namespace {

// Codes with a line of advice, in the order they are tested.
struct Advice {
  int code;
  const char* text;
};
constexpr Advice kAdvice[] = {
    {6, "OVERFLOW ERROR!"},
    {11, "DIVISION BY ZERO ERROR!"},
    {27, "PLEASE CHECK PRINTER!"},
    {25, "DEVICE FAULT- CHECK PRINTER!"},
    {53, "DATA FILE(S) NOT FOUND"},
    {61, "DISK IS FULL!"},
    {67, "TOO MANY FILES!"},
    {71, "DRIVE NOT READY- CHECK DRIVE!"},
    {72, "DISK MEDIA ERROR- CHECK MEDIA!"},
};

}  // namespace

std::string errorCodeLine(int code) {
  return "AN ERROR HAS OCCURRED- THE ERROR CODE=" + formatPlain(code);
}

std::string errorAdvice(int code) {
  for (const Advice& a : kAdvice) {
    if (a.code == code) return a.text;
  }
  return {};
}

void reportError(Program& program, int code) {
  Sound& sound = program.platform.sound;
  for (int f = 150; f >= 40; --f) sound.note(f, 0.02);
  sound.note(40, 5);

  ScreenModel& screen = program.screen();
  screen.print(errorCodeLine(code));
  screen.newline();
  const std::string advice = errorAdvice(code);
  if (!advice.empty()) {
    screen.print(advice);
    screen.newline();
  }
  pauseSeconds(program, 2);
  program.errorCode = 0;
}

}  // namespace sv
