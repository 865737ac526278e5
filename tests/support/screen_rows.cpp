#include "screen_rows.h"

#include <cstdio>

namespace sv::test {

namespace {

void dropTrailingBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

std::string row(const ScreenModel& screen, int r) {
  std::string s = screen.rowText(r);
  dropTrailingBlanks(s);
  return s;
}

std::vector<std::string> rows(const ScreenModel& screen) {
  std::vector<std::string> out(static_cast<size_t>(screen.rows()) + 1);
  for (int r = 1; r <= screen.rows(); ++r) out[static_cast<size_t>(r)] = row(screen, r);
  return out;
}

std::string dump(const ScreenModel& screen) {
  std::string out;
  for (int r = 1; r <= screen.rows(); ++r) {
    char num[16];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num + screen.rowText(r) + "|\n";
  }
  return out;
}

std::string at(int column, const std::string& text) {
  return at(std::string(), column, text);
}

std::string at(std::string row, int column, const std::string& text) {
  row.resize(static_cast<size_t>(column - 1), ' ');
  return row + text;
}

std::string promptRow(const std::string& prompt, const std::string& typed) {
  std::string s = at(prompt, 60, "? " + typed);
  dropTrailingBlanks(s);
  return s;
}

std::string rowPixels(const ScreenModel& screen, int y, int x1, int x2, int page) {
  std::string out;
  for (int x = x1; x <= x2; ++x) out += screen.pixel(page, x, y) ? '#' : '.';
  return out;
}

std::string columnPixels(const ScreenModel& screen, int x, int y1, int y2, int page) {
  std::string out;
  for (int y = y1; y <= y2; ++y) out += screen.pixel(page, x, y) ? '#' : '.';
  return out;
}

}  // namespace sv::test
