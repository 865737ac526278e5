#pragma once

#include <string>

namespace sv {

struct Program;

// The file dialogue of loading and saving: lists the driver files of the driver
// directory and returns the entry typed for `fileOperation` ("LOAD" or "SAVE").
std::string chooseDriverFile(Program& program, const std::string& fileOperation);

// An entry that names a directory: "X:" or "/" first, and "/" or ":" last.
bool looksLikeDirectory(const std::string& entry);

}  // namespace sv
