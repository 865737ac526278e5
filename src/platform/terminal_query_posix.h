#pragma once

#include <string>

#include "platform/terminal_answers.h"
#include "platform/terminal_caps.h"

namespace sv {

// How long a terminal has to answer the start-up query; one that does not
// answer by then is taken to answer nothing.
inline constexpr int kCapsQueryTimeoutMs = 500;

// What the environment says of the terminal.
struct TerminalEnvironment {
  bool kitty_query_safe = false;
  bool more_queries_safe = false;
  bool true_colour = false;
};
TerminalEnvironment readTerminalEnvironment();

// Asks the terminal what it can show and waits for the answer, reading the
// replies on `in_fd` (raw mode) until the DA1 answer or kCapsQueryTimeoutMs. Keys typed during the
// query go to `other_input` when given (the keyboard should take them first), else they are lost.
// With at_cursor the query is asked at the cursor instead of the top left. `answers`, when
// given, counts the answers still due (also those that do not come in time).
TerminalCaps queryTerminalCaps(int in_fd, int out_fd, std::string* other_input = nullptr,
                               bool at_cursor = false, TerminalAnswers* answers = nullptr);

// Fills the window's size in cells and pixels from TIOCGWINSZ (after SIGWINCH too).
void readWindowSize(int fd, TerminalCaps& caps);

}  // namespace sv
