#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace sv {

class ScreenModel;

// Where the command line writes: the result alone on `out`, every message on `err`.
struct Console {
  std::ostream& out;
  std::ostream& err;
  // A picture can be shown on `out` itself.
  bool out_is_terminal = false;
  // Shows the graphics page of the model on the terminal; false with a reason.
  std::function<bool(const ScreenModel&, std::string&)> show_inline;
  // What "--driver -" reads; none reads as an empty file.
  std::istream* in = nullptr;
  // A long computation may show its progress on `err` then.
  bool err_is_terminal = false;
};

// Runs one command (the arguments after the program's name) and gives the exit
// status: 0 done, 1 a step or a file failed, 2 a misuse of the command line.
int runCommandLine(const std::vector<std::string>& args, Console& console);

}  // namespace sv
