#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/screen_model.h"

// Files the command line writes: the screen model's pixels as a PNG, and a
// file written whole or not at all.

namespace sv::cli {

// The pixels of the shown page in the colours the screen shows them.
std::string pngOf(const ScreenModel& screen);

// As the program's saves (a failed write leaves no part of a file), under exactly
// the name given: the DOS rule of names without case stays with the screens.
// FileFailure naming the file.
void writeWholeFile(Files& files, const std::string& path, const std::string& bytes);

}  // namespace sv::cli
