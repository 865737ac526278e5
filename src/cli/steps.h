#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/output.h"
#include "platform/program_error.h"

namespace sv::cli {

// The command line's way of running the computations step by step: a step that
// fails leaves its figure empty and is remembered, and the command goes on with
// the steps that do not need that figure, as the screens do.
class Steps {
 public:
  struct Failure {
    std::string figure;  // what could not be computed: "enclosure volume"
    int code = 0;
  };

  // One step computing one figure.
  template <class Formula>
  Figure figure(const std::string& what, Formula&& formula) {
    try {
      return static_cast<double>(formula());
    } catch (const ProgramError& e) {
      failures_.push_back({what, e.code});
      return {};
    }
  }

  // A working figure that later steps take as 0 when its step failed, as the
  // screens do on a first visit.
  template <class Formula>
  double orZero(const std::string& what, Formula&& formula) {
    return figure(what, std::forward<Formula>(formula)).value_or(0);
  }

  // A step that failed outside figure().
  void note(const std::string& what, int code) { failures_.push_back({what, code}); }

  bool failed() const { return !failures_.empty(); }
  const std::vector<Failure>& failures() const { return failures_; }

 private:
  std::vector<Failure> failures_;
};

// The screen's report of an error code on one line: the code line and its advice.
std::string errorReport(int code);

}  // namespace sv::cli
