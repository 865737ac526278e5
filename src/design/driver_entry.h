#pragma once

namespace sv {

struct Program;

// The driver part of every design's entry screen: name, Qts, Vas and Fs, each
// offered with the driver record's value and stored as soon as it is accepted.
void enterDriverData(Program& program);

}  // namespace sv
