#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver_files.h"
#include "fake_platform.h"
#include "platform/file_names.h"

// The file layer's names: any host names (bytes without NUL or "/", as a
// directory holds them) and any pattern. A host name the code page can show
// comes back as the same bytes; one it cannot is listed with the stand-in, which
// no file name may hold, so it opens nothing; the listing holds exactly the
// names that match, in order; the wildcard match agrees with a plain recursive
// one; any program name has a host form that comes back. The driver dialogue
// lists the same names in its columns without a fault.
//
// Input: the pattern, then the names, separated by line feeds; a name ending
// in "/" is a directory.

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The wildcard match by its definition ("*" any run, "?" one character), as a
// table of which ends of the name and the pattern can meet.
bool matches(std::string_view name, std::string_view pattern) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const size_t n = name.size();
  const size_t m = pattern.size();
  // meet[i][j]: name from i on matches pattern from j on.
  std::vector<std::vector<bool>> meet(n + 1, std::vector<bool>(m + 1, false));
  meet[n][m] = true;
  for (size_t j = m; j-- > 0;) meet[n][j] = pattern[j] == '*' && meet[n][j + 1];
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      if (pattern[j] == '*') {
        meet[i][j] = meet[i][j + 1] || meet[i + 1][j];
      } else {
        meet[i][j] =
            (pattern[j] == '?' || upper(pattern[j]) == upper(name[i])) && meet[i + 1][j + 1];
      }
    }
  }
  return meet[0][0];
}

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts = split(text);
  const std::string pattern = parts.front().substr(0, 12);
  std::vector<sv::HostEntry> entries;
  for (size_t i = 1; i < parts.size() && entries.size() < 64; ++i) {
    std::string name = parts[i].substr(0, 40);
    const bool directory = !name.empty() && name.back() == '/';
    if (directory) name.pop_back();
    if (name.empty() || name.find_first_of(std::string_view("\0/", 2)) != std::string::npos)
      continue;
    entries.push_back({name, directory});
  }

  size_t matching = 0;
  for (const sv::HostEntry& e : entries) {
    const std::string listed = sv::listedName(e.name);
    const auto program = sv::programName(e.name);
    if (program) {
      check(listed == *program && sv::hostName(*program) == e.name);
    } else {
      check(listed.find(sv::kNameStandIn) != std::string::npos && sv::hasWildcard(listed));
    }
    check(sv::matchesDosPattern(listed, pattern) == matches(listed, pattern));
    if (e.name != "." && e.name != ".." && matches(listed, pattern)) ++matching;
    // Any bytes as a program name: a host form that gives them back.
    check(sv::programName(sv::hostName(e.name)) == e.name);
  }

  const std::vector<sv::DirEntry> listing = sv::listedEntries(entries, pattern);
  check(listing.size() == matching);
  for (size_t i = 0; i < listing.size(); ++i) {
    check(sv::matchesDosPattern(listing[i].name, pattern));
    if (i > 0) check(!sv::lessNoCase(listing[i].name, listing[i - 1].name));
  }

  if (!entries.empty()) {
    std::vector<std::string> names;
    for (const sv::HostEntry& e : entries) names.push_back(e.name);
    const std::string& wanted = names.front();
    const auto found = sv::nameDifferingInCase(wanted, names);
    check(found && sv::equalNoCase(*found, wanted));
    for (const std::string& n : names) check(!sv::equalNoCase(n, wanted) || !(n < *found));
  }

  // The dialogue's listing of the same names, all as driver files.
  sv::test::Harness h;
  for (const sv::DirEntry& e : listing) h.fake.files.files[e.name + ".DRI"] = "";
  h.keys().enter();
  sv::chooseDriverFile(h.program, "LOAD");
  const sv::ScreenModel& s = h.screen();
  check(s.row() >= 1 && s.row() <= 25 && s.col() == 1);
  return 0;
}
