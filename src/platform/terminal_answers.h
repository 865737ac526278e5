#pragma once

// The terminal's answers still to come to the questions the program asked, told
// from the bytes it sends, one at a time. Each question it asks ends with one
// that every terminal answers last: the device attributes (DA1, answered
// "CSI ? ... c") or the status report (answered "CSI 0 n", or "3 n"). Answers
// come in the order asked, so the count says when nothing more is on its way.
//
// Plain data without allocation: a signal handler feeds it too, to take in the
// answers still coming before the terminal goes back to the shell.

namespace sv {

// How long a way out waits at most for the answers still due once the program
// has stopped waiting for them (a signal, or an answer overdue): a terminal
// across the world answers by then, and one that has gone holds nobody up longer.
inline constexpr int kLastAnswersWaitMs = 200;

class TerminalAnswers {
 public:
  // A question went out whose last answer is a DA1 or status report.
  void expect() { ++due_; }
  // Takes the next byte from the terminal.
  void feed(unsigned char byte);
  // Answers asked for and not come yet.
  int due() const { return due_; }
  // Stops waiting for what is still due.
  void forget() {
    due_ = 0;
    state_ = kGround;
  }

 private:
  enum State : unsigned char { kGround, kEscape, kControl };
  State state_ = kGround;
  unsigned char first_ = 0;   // the first parameter byte of a control sequence
  unsigned char length_ = 0;  // its parameter and intermediate bytes so far, at most 255
  int due_ = 0;
};

}  // namespace sv
