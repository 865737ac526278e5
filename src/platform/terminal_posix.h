#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_presenter.h"
#include "platform/key_decoder.h"
#include "platform/screen_model.h"
#include "platform/terminal_presenter.h"

// The controlling terminal of the process: raw mode and the alternate screen
// while the program runs, put back on every way out (also from signals).
// Everything that waits waits here, in poll(2), so an idle program uses no CPU.

namespace sv {

class Terminal {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Opens /dev/tty and takes it over; null with a reason when there is none.
  static std::unique_ptr<Terminal> open(std::string& error);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int fd() const { return fd_; }
  // What the terminal can show; waits for the answer to the start-up query if
  // it has not come yet.
  const TerminalCaps& caps();

  // Shows the model as it stands now.
  void present(const ScreenModel& model, bool cursor_visible);
  // The next key; shows the model first and blocks until a key comes.
  std::string waitKey(const ScreenModel& model);
  // A key if one has come, else an empty text; never blocks.
  std::string pollKey(const ScreenModel& model);
  // Sleeps until the deadline; keys typed meanwhile are kept for later.
  void sleepUntil(TimePoint deadline, const ScreenModel& model);
  // A pause of the program: like sleepUntil, and it ends a burst of sounds.
  void pauseUntil(TimePoint deadline, const ScreenModel& model) {
    bell_armed_ = true;
    sleepUntil(deadline, model);
  }
  // The terminal bell, once for a burst of sounds (the program re-arms it by waiting).
  void bell();

  // Gives the terminal back in its original state to another program, and takes it again.
  void handOver();
  void takeBack();
  // The process the terminal is handed over to, 0 for none: when the program is
  // ended by a hang-up or SIGTERM, the hang-up is passed on to it first.
  void setShellChild(pid_t pid);

 private:
  explicit Terminal(int fd, const termios& saved);
  void enter();
  // Waits up to timeout_ms (-1: for ever) for input or a resize and takes what came.
  void waitInput(int timeout_ms);
  void readInput();
  // Bytes from the terminal, once the count of answers due has seen them.
  void takeInput(std::string_view bytes);
  // What the wait for the last answers read in a stop's handler, taken as input.
  void takeLateInput();
  // A question goes out whose answer must not reach whoever has the terminal next.
  void expectAnswer();
  // The terminal's own settings again, once the answers still due have come
  // (within a bound); it then belongs to the shell.
  void giveBack();
  // Typed bytes to the key decoder: Ctrl-Z suspends the program instead (it is no
  // key of the program), and keys typed while the notice hides the screen are
  // dropped, as they would act unseen.
  void takeKeys(std::string bytes);
  // The answers to the start-up query, while it runs: the rest is keys.
  void takeQueryReplies(std::string_view bytes);
  // Ends the start-up query once its answer has come or its time is up (waiting
  // for that with `wait`), and shows from then on what the terminal can show.
  void settleQuery(bool wait);
  // The next of the moments the terminal waits for (the end of the start-up
  // query, the answer to the last picture), once those past are settled.
  std::optional<TimePoint> nextDue();
  // A poll timeout shortened to nextDue(): never 0 for a moment that has passed.
  int boundedTimeout(int timeout_ms);
  // The answer to the status query after a picture has come (or is overdue).
  bool pictureArrived();
  // Takes the answers to the status query that input brought, in any mode.
  void takeAnswers();
  // Writes the frame under way up to its next pause, and asks for the answer
  // that lets the rest go.
  void sendPiece();
  // The rest of the frame under way is not sent: its open picture transfer is ended.
  void dropUnsent();
  // Before the terminal is given back: answers still on their way would reach
  // the next program as typed input.
  void awaitReplies();
  void checkResize();
  void drainWakePipe();
  // When held bytes that may start a sequence count as complete.
  TimePoint escDue() const;
  void writeAll(std::string_view bytes);

  int fd_;
  termios saved_;
  TerminalPresenter presenter_;
  KeyDecoder decoder_;
  std::optional<CapsReplyParser> query_;  // the start-up query, while it is unanswered
  TimePoint query_due_{};
  // Pictures are paced by round trips: the next one goes only when the terminal
  // has answered the status query sent after the last one.
  bool picture_in_flight_ = false;
  TimePoint picture_due_{};  // when to stop waiting for an answer that does not come
  // A frame goes in pieces where it may pause: what is left of it, and its pauses
  // (offsets in it).
  std::string unsent_;
  std::vector<size_t> unsent_pauses_;
  TimePoint last_input_{};
  bool bell_armed_ = true;
};

}  // namespace sv
