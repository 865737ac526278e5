#include "platform/file_names.h"

#include <algorithm>
#include <cstdint>

#include "platform/terminal_charset.h"

namespace sv {

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One character decoded from the front of a UTF-8 text: its code point and its
// length; length 0 when the bytes there are no UTF-8 (overlong, surrogate, cut short).
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;
};

Decoded decodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t b = byte(at);
  if (b < 0x80) return {b, 1};
  const std::optional<Utf8Lead> lead = utf8Lead(b);
  if (!lead || at + lead->length > text.size()) return {};
  char32_t cp = lead->bits;
  for (std::size_t i = 1; i < lead->length; ++i) {
    const std::uint8_t c = byte(at + i);
    if ((c & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (c & 0x3F);
  }
  if (!validUtf8(cp, *lead)) return {};
  const std::size_t length = lead->length;
  return {cp, length};
}

// The code page's byte for a host character, when it has one that shows as
// exactly that character (so the way back gives the same name).
std::optional<std::uint8_t> exactByte(char32_t code_point) {
  if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
  const auto byte = unicodeToCp437(code_point);
  if (!byte || *byte < 0x80 || cp437ToUnicode(*byte) != code_point) return std::nullopt;
  return byte;
}

// The program form of a host name; each character without one gives the stand-in.
std::string translated(std::string_view host_name, bool& exact) {
  std::string out;
  exact = true;
  for (std::size_t at = 0; at < host_name.size();) {
    const Decoded d = decodeUtf8(host_name, at);
    const auto byte = d.length > 0 ? exactByte(d.code_point) : std::nullopt;
    if (byte) {
      out.push_back(static_cast<char>(*byte));
    } else {
      out.push_back(kNameStandIn);
      exact = false;
    }
    at += d.length > 0 ? d.length : 1;
  }
  return out;
}

}  // namespace

std::string hostName(std::string_view program_name) {
  std::string out;
  out.reserve(program_name.size());
  for (const char c : program_name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(byte));
    }
  }
  return out;
}

std::optional<std::string> programName(std::string_view host_name) {
  bool exact = true;
  std::string name = translated(host_name, exact);
  if (!exact) return std::nullopt;
  return name;
}

std::string listedName(std::string_view host_name) {
  bool exact = true;
  return translated(host_name, exact);
}

bool hasWildcard(std::string_view program_name) {
  return program_name.find_first_of("?*") != std::string_view::npos;
}

bool matchesDosPattern(const std::string& name, const std::string& pattern) {
  // Greedy wildcard match with one backtrack point for the last "*".
  std::size_t n = 0, p = 0;
  std::optional<std::size_t> star_p, star_n;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = ++p;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
      ++p;
      ++n;
    } else if (star_p) {
      p = *star_p;
      n = ++*star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

bool lessNoCase(std::string_view a, std::string_view b) {
  const auto key = [](char c) { return static_cast<unsigned char>(upper(c)); };
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                 [&](char x, char y) { return key(x) < key(y); });
  if (less || !equalNoCase(a, b)) return less;
  return a < b;
}

std::vector<DirEntry> listedEntries(const std::vector<HostEntry>& entries,
                                    const std::string& pattern) {
  std::vector<DirEntry> listed;
  for (const HostEntry& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    std::string name = listedName(entry.name);
    if (matchesDosPattern(name, pattern)) listed.push_back({std::move(name), entry.directory});
  }
  // The host's own order means nothing to a reader; names in order are easier to find.
  std::sort(listed.begin(), listed.end(),
            [](const DirEntry& a, const DirEntry& b) { return lessNoCase(a.name, b.name); });
  return listed;
}

std::optional<std::string> nameDifferingInCase(std::string_view wanted,
                                               const std::vector<std::string>& names) {
  std::optional<std::string> found;
  for (const std::string& name : names) {
    if (equalNoCase(name, wanted) && (!found || name < *found)) found = name;
  }
  return found;
}

}  // namespace sv
