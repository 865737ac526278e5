#pragma once

#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/program_error.h"

namespace sv {

struct Program;

// A figure of one visit. It is empty when the step that computes it failed, or
// could not run because a figure it needs is empty: the screen then shows a
// blank field, never a figure left over from an earlier step or visit.
using Figure = std::optional<double>;

template <class... F>
bool known(const F&... figures) {
  return (figures.has_value() && ...);
}

// Runs the steps of a chain. A chain of steps (which figure follows from which,
// what a failed step leaves) is written once, as a function of plain records
// and a runner; the runner decides what a failed step tells, and to whom.
class StepRunner {
 public:
  StepRunner() = default;
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;

  // One named step; false when it failed.
  template <class Body>
  bool run(std::string_view what, Body&& body) {
    return runNamedOnFailure([what] { return what; }, std::forward<Body>(body));
  }

  // The same, its name made by `name()` only when it fails: the name of each
  // point of a long table would cost more than the point's figure.
  template <class Name, class Body>
  bool runNamedOnFailure(Name&& name, Body&& body) {
    try {
      body();
      return true;
    } catch (const ProgramError& e) {
      stepFailed(name(), e.code);
    } catch (const std::bad_alloc&) {
      // The old runtime's "out of memory".
      stepFailed(name(), err::kOutOfMemory);
    }
    return false;
  }

  // One named step computing one figure; empty when it failed.
  template <class Formula>
  Figure figure(std::string_view what, Formula&& formula) {
    Figure result;
    run(what, [&] { result = static_cast<double>(formula()); });
    return result;
  }

  // One step computing one figure, named only when it fails (see runNamedOnFailure).
  template <class Name, class Formula>
  Figure figureNamedOnFailure(Name&& name, Formula&& formula) {
    Figure result;
    runNamedOnFailure(std::forward<Name>(name), [&] { result = static_cast<double>(formula()); });
    return result;
  }

  // A working figure that later steps take as 0 when its step failed, where
  // every working figure of a visit starts (never at a figure of an earlier
  // visit), so each later step meets, and tells, what follows from the failure.
  template <class Formula>
  double orZero(std::string_view what, Formula&& formula) {
    return figure(what, std::forward<Formula>(formula)).value_or(0);
  }

  // A step named `what` failed with an error code.
  virtual void stepFailed(std::string_view what, int code) = 0;

 protected:
  ~StepRunner() = default;
};

// The screens' runner: a failed step goes to the active error handler (the
// report with its tone and pause, or silence), and the screen goes on.
class ScreenRunner final : public StepRunner {
 public:
  explicit ScreenRunner(Program& program) : program_(program) {}
  void stepFailed(std::string_view what, int code) override;

 private:
  Program& program_;
};

// The command line's runner: it keeps each failed step's figure and code, for
// the command to name on standard error before it exits with status 1.
class CommandRunner final : public StepRunner {
 public:
  struct Failure {
    std::string figure;  // what could not be computed: "enclosure volume"
    int code = 0;
  };

  void stepFailed(std::string_view what, int code) override {
    failures_.push_back({std::string(what), code});
  }

  bool failed() const { return !failures_.empty(); }
  const std::vector<Failure>& failures() const { return failures_; }

 private:
  std::vector<Failure> failures_;
};

// Passes on the first failure of each step and code only: the steps of a table
// run once per line, and a fault that every line meets (no driver entered) is
// told on the first line it occurs, not once a line.
class OncePerStep final : public StepRunner {
 public:
  explicit OncePerStep(StepRunner& runner) : runner_(runner) {}
  void stepFailed(std::string_view what, int code) override {
    if (told_.insert({std::string(what), code}).second) runner_.stepFailed(what, code);
  }

 private:
  StepRunner& runner_;
  std::set<std::pair<std::string, int>> told_;
};

}  // namespace sv
