#include <cstdio>
#include <exception>
#include <string>

#include "app/menus.h"
#include "core/program.h"
#include "platform/real_platform.h"

int main() {
  std::string error;
  auto machine = sv::RealPlatform::open(error);
  if (!machine) {
    std::fprintf(stderr, "sonavent: %s\n", error.c_str());
    return 1;
  }
  try {
    sv::Program program(machine->platform());
    sv::runProgram(program);
  } catch (const sv::ProgramExit&) {
    // The exit confirmation ends the run; the terminal is restored below.
  } catch (const std::exception& failure) {
    machine.reset();  // the terminal first, so that the message can be read
    std::fprintf(stderr, "sonavent: %s\n", failure.what());
    return 1;
  }
  return 0;
}
