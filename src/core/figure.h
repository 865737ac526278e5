#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/program.h"

namespace sv {

// A figure of one visit. It is empty when the step that computes it failed, or
// could not run because a figure it needs is empty: the screen then shows a
// blank field, never a figure left over from an earlier step or visit.
using Figure = std::optional<double>;

template <class... F>
bool known(const F&... figures) {
  return (figures.has_value() && ...);
}

// Runs one elementary step that computes a figure; a fault goes to the active
// handler and leaves the figure empty.
template <class Formula>
Figure compute(Program& program, Formula&& formula) {
  Figure result;
  step(program, [&] { result = formula(); });
  return result;
}

// Runs one step as compute does, for a figure that the later steps of a visit
// and its results use even when the step failed: it then stands at 0, where
// every working figure of a visit starts (never at a figure of an earlier
// visit), so each later step meets, and reports, what follows from the failure.
template <class Formula>
double computeOrZero(Program& program, Formula&& formula) {
  return compute(program, std::forward<Formula>(formula)).value_or(0);
}

// A figure through its mask; an empty one leaves the number field blank, so
// the row keeps its layout and shows no number.
std::string formatFigure(std::string_view mask, const Figure& value);

}  // namespace sv
