#pragma once

#include <string>

#include "platform/terminal_caps.h"

namespace sv {

// Asks the terminal what it can show, reading the replies on `in_fd` (raw mode)
// until each DA1 answer or about half a second. Keys typed during the query go to
// `other_input` when given (the keyboard should take them first), else they are lost.
// With at_cursor the query is asked at the cursor instead of the top left.
TerminalCaps queryTerminalCaps(int in_fd, int out_fd, std::string* other_input = nullptr,
                               bool at_cursor = false);

// Fills the window's size in cells and pixels from TIOCGWINSZ (after SIGWINCH too).
void readWindowSize(int fd, TerminalCaps& caps);

}  // namespace sv
