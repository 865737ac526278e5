// Telling from the bytes a terminal sends when its answers to our questions have come.

#include "platform/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace sv {
namespace {

TEST(TerminalAnswers, CountsTheAnswersThatEndAQuestion) {
  struct Case {
    const char* what;
    int asked;
    std::string bytes;
    int due;  // afterwards
  };
  const std::string caps_answers =
      "\x1b[1;2R\x1b[6;16;8t\x1b[?1;0;256S\x1b[?2;0;960;600S\x1b_Gi=31;OK\x1b\\"
      "\x1b[?2026;2$y\x1bP>|XTerm(390)\x1b\\\x1bP1$r0;48:2::1:2:3m\x1b\\";
  const Case cases[] = {
      {"device attributes", 1, "\x1b[?62;22c", 0},
      {"the start-up answers before them", 1, caps_answers, 1},
      {"the start-up answers, then them", 1, caps_answers + "\x1b[?62;4;22c", 0},
      {"status reports", 2, "\x1b[0n\x1b[3n", 0},
      {"a picture's status after the start-up", 2, "\x1b[?1;2c\x1b[0n", 0},
      {"keys", 1, "c n\x1b[A\x1bOP\x1b[2~\x1b[1;5C\x1b[Z\x1b", 1},
      {"other reports", 2, "\x1b[>1;10;0c\x1b[10n\x1b[5n\x1b[?0n", 2},
      {"a string's body is no sequence", 1, "\x1bP>|[?1c\x1b\\", 1},
      {"a sequence cut short", 1, "\x1b[?62\x01;22c", 1},
      {"a sequence cut short by the next", 1, "\x1b[?6\x1b[?62;22c", 0},
      {"never below nothing", 0, "\x1b[?62;22c\x1b[0n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalAnswers answers;
    for (int i = 0; i < c.asked; ++i) answers.expect();
    for (char byte : c.bytes) answers.feed(static_cast<unsigned char>(byte));
    EXPECT_EQ(answers.due(), c.due);
  }
}

}  // namespace
}  // namespace sv
