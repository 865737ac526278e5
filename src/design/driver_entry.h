#pragma once

#include <string_view>

#include "core/figure.h"

namespace sv {

struct Program;

// The entry screen every design begins with: the title on row 3, the design
// type set before the first prompt, then the driver's name, Qts, Vas and Fs,
// each offered with the driver record's value and stored as soon as it is accepted.
void enterDesignDriver(Program& program, int titleColumn, const char* title,
                       const char* designType);

// One results row through its mask, then a remark on the same row; a figure
// that was not computed leaves the number field blank.
void printFigure(Program& program, std::string_view mask, const Figure& value,
                 std::string_view remark = {});

// The Qts, Vas and Fs rows that head the results of a design.
void printDriverFigures(Program& program);

}  // namespace sv
