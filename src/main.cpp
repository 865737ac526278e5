#include <cstdio>
#include <optional>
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
  std::optional<std::string> failure;
  {
    sv::Program program(machine->platform());
    failure = sv::runProgram(program);
  }
  if (failure) {
    machine.reset();  // the terminal first, so that the message can be read
    std::fprintf(stderr, "sonavent: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}
