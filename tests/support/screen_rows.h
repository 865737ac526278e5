#pragma once

#include <string>
#include <vector>

#include "platform/screen_model.h"

// Reading the screen model as text and pixels, and building the rows a test expects.

namespace sv::test {

// Row text without trailing blanks.
std::string row(const ScreenModel& screen, int r);
// Every row without trailing blanks, indexed by row number (index 0 is unused).
std::vector<std::string> rows(const ScreenModel& screen);
// All rows, numbered, for failure messages.
std::string dump(const ScreenModel& screen);

// A text starting at a column of an empty row.
std::string at(int column, const std::string& text);
// A text placed at a column after what the row already holds.
std::string at(std::string row, int column, const std::string& text);
// A prompt row: the prompt's own text, then "? " and what was typed at column 60,
// without trailing blanks as rows are compared.
std::string promptRow(const std::string& prompt, const std::string& typed);

// The pixels of a pixel row or column between two places, lit as '#' and unlit as '.'.
std::string rowPixels(const ScreenModel& screen, int y, int x1, int x2, int page = 0);
std::string columnPixels(const ScreenModel& screen, int x, int y1, int y2, int page = 0);

}  // namespace sv::test

// Compares one whole row (trailing blanks ignored) and prints the screen when it differs.
#define EXPECT_ROW(screen, r, expected)                            \
  EXPECT_EQ(::sv::test::row((screen), (r)), std::string(expected)) \
      << "row " << (r) << " differs; screen:\n"                    \
      << ::sv::test::dump(screen)
