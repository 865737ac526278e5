#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// File names between the program and the host. The program's names are bytes of
// its code page (437), the host's are UTF-8; the translation happens here, at the
// files' boundary, and nowhere else. No OS call in here.

namespace sv {

// Shown in a listed name for each character that code page 437 lacks (and for
// each byte that is not UTF-8). No file name of the program may hold it, so a
// listed name never opens another file.
inline constexpr char kNameStandIn = '?';

// The host's form of a program name: bytes of the upper half become the UTF-8 of
// their characters, the lower half stays as it is.
std::string hostName(std::string_view program_name);

// The program's form of a host name, when the name is UTF-8 and every character
// of it is one of code page 437 that comes back as the same bytes.
std::optional<std::string> programName(std::string_view host_name);

// A host name as the listing shows it: its program form, or else that form with
// the stand-in for every character that has none.
std::string listedName(std::string_view host_name);

// Whether a program name holds a wildcard ("?" or "*"), which no DOS file name holds.
bool hasWildcard(std::string_view program_name);

// A DOS pattern ("*.DRI", "?" for one character) matched without regard to case.
bool matchesDosPattern(const std::string& name, const std::string& pattern);

// Names compared without regard to the case of ASCII letters.
bool equalNoCase(std::string_view a, std::string_view b);
// The listing's order: without regard to case, then byte order among equals.
bool lessNoCase(std::string_view a, std::string_view b);

struct HostEntry {
  std::string name;  // as the host has it
  bool directory = false;
};

// The entries of a directory as the program lists them for a pattern: "." and
// ".." left out, names in their listed form, those matching the pattern, in order.
std::vector<DirEntry> listedEntries(const std::vector<HostEntry>& entries,
                                    const std::string& pattern);

// Among a directory's names, the one that stands for `wanted` when no name is
// exactly it: the first in byte order that differs from it only in case.
std::optional<std::string> nameDifferingInCase(std::string_view wanted,
                                               const std::vector<std::string>& names);

}  // namespace sv
