#include <cstdio>
#include <string>

#include "platform/real_platform.h"
#include "shell/menus.h"
#include "shell/program.h"

int main() {
  std::string error;
  auto machine = sv::RealPlatform::open(error);
  if (!machine) {
    std::fprintf(stderr, "sonavent: %s\n", error.c_str());
    return 1;
  }
  sv::Program program(machine->platform());
  try {
    sv::runProgram(program);
  } catch (const sv::ProgramExit&) {
  }
  return 0;
}
