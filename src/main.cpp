#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/menus.h"
#include "cli/command_line.h"
#include "core/program.h"
#include "platform/inline_picture.h"
#include "platform/real_platform.h"

namespace {

// With arguments: one command, its result on standard output.
int runCommand(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  sv::Console console{std::cout,
                      std::cerr,
                      sv::standardOutputIsTerminal(),
                      sv::showPictureInline,
                      &std::cin,
                      ::isatty(STDERR_FILENO) == 1};
  const int status = sv::runCommandLine(args, console);
  errno = 0;
  std::cout.flush();
  if (std::cout) return status;
  // A full disk or a closed standard output: the result is not there, say so.
  const int error = errno;
  std::cerr << "sonavent: standard output: "
            << (error != 0 ? std::strerror(error) : "cannot be written") << "\n";
  return 1;
}

// Without arguments: the interactive program.
int runInteractive() {
  std::string error;
  auto machine = sv::RealPlatform::open(error);
  if (!machine) {
    // Most often a script that forgot its command: tell it how to give one.
    std::fprintf(stderr,
                 "sonavent: %s; the screens need a terminal, a command does not: sonavent "
                 "COMMAND [OPTIONS] (sonavent --help lists the commands)\n",
                 error.c_str());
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

}  // namespace

int main(int argc, char** argv) {
  return argc > 1 ? runCommand(argc, argv) : runInteractive();
}
