#pragma once

namespace sv {

struct Program;

// The central handler: falling tone, the code, a line of advice for nine codes, 2 seconds.
void reportError(Program& program, int code);

}  // namespace sv
