#pragma once

#include <string>
#include <vector>

#include "fake_platform.h"

// Shared by the design screen tests.

namespace sv::test {

// A prompt row: the prompt's own text, then the entry field at column 60.
inline std::string promptRow(const std::string& head, const std::string& typed) {
  std::string row = head;
  row.resize(59, ' ');
  row += "? " + typed;
  while (row.back() == ' ') row.pop_back();  // rows are compared without trailing blanks
  return row;
}

// The four driver entries as typed lines; an empty text is an empty entry.
inline void typeDriver(Harness& h, const std::string& name, const std::string& qts,
                       const std::string& vas, const std::string& fs) {
  h.keys().typeLine(name);
  h.keys().typeLine(qts);
  h.keys().typeLine(vas);
  h.keys().typeLine(fs);
}

// Keeps the text of a row as it stood the last time a line entry started on it.
inline void captureEntryRow(Harness& h, int r, std::string& out) {
  h.keys().onWait = [&h, r, &out] {
    if (h.screen().row() == r && h.screen().col() == 62) out = row(h.screen(), r);
  };
}

// Keeps the text of these rows as they stood at the first key wait on a graphics screen.
inline void captureGraphRows(Harness& h, std::vector<int> rows, std::vector<std::string>& out) {
  h.keys().onWait = [&h, rows, &out] {
    if (h.screen().mode() == ScreenMode::Text80 || !out.empty()) return;
    for (int r : rows) out.push_back(row(h.screen(), r));
  };
}

// A text placed at a column after what the row already holds.
inline std::string at(std::string row, int column, const std::string& text) {
  row.resize(static_cast<size_t>(column - 1), ' ');
  return row + text;
}

inline std::string centred(int column, const std::string& text) {
  return std::string(static_cast<size_t>(column - 1), ' ') + text;
}

}  // namespace sv::test
