#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

// The settings file as text, apart from the files and the error handler, so a
// fuzz target can feed it anything.

namespace sv {

inline constexpr const char* kSettingsFileName = "SONAVENT.SCR";
// The bytes of the settings file that the reader looks at: eight short lines are
// a few hundred bytes, and what lies beyond this reads as beyond the end.
inline constexpr std::size_t kSettingsFileUsableBytes = 64 * 1024;

// Reads the fields of a settings file into settings in file order, storing each
// one as soon as it is read. Fields end at a comma or a line end; a text field
// in double quotes may hold commas. A number field is its leading decimal number
// rounded to a whole number, an exact half to the even neighbour.
// Throws ProgramError 62 when the text ends before a field, 6 when a number does
// not fit a 16-bit integer; the fields before it keep their new values.
void readSettingsFields(std::string_view text, Settings& settings);

// The eight lines of the file, without their line ends. The display type is
// written as it stands (the caller puts "AUTO" there first when it applies).
std::vector<std::string> settingsFileLines(const Settings& settings);

}  // namespace sv
