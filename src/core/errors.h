#pragma once

#include <string>

namespace sv {

struct Program;

// The central handler: falling tone, the code, a line of advice for nine codes, 2 seconds.
void reportError(Program& program, int code);

// The two lines of the report: the code line, and the line of advice (empty for
// codes that have none).
std::string errorCodeLine(int code);
std::string errorAdvice(int code);

}  // namespace sv
