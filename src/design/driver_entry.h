#pragma once

#include <optional>
#include <string_view>

namespace sv {

struct Program;

// The driver part of every design's entry screen: name, Qts, Vas and Fs, each
// offered with the driver record's value and stored as soon as it is accepted.
void enterDriverData(Program& program);

// One results row through its mask, then a remark on the same row; a figure
// that was not computed leaves the number field blank.
void printFigure(Program& program, std::string_view mask, const std::optional<double>& value,
                 std::string_view remark = {});

// The Qts, Vas and Fs rows that head the results of a design.
void printDriverFigures(Program& program);

}  // namespace sv
