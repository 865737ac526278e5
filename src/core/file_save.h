#pragma once

#include <span>
#include <string>

namespace sv {

struct Program;

// Replaces the file at path with the lines, each ended by CR LF: one step opens
// the new file, one step writes each line, one puts it in place. A failed step
// is reported and the next one runs; the old file is replaced only when every
// line was written, so a failed save leaves it as it was.
void saveLines(Program& program, const std::string& path, std::span<const std::string> lines);

}  // namespace sv
