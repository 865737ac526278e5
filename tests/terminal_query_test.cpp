// The start-up query on a pseudo-terminal.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/terminal_query_posix.h"

namespace sv {
namespace {

// Plays a terminal on the master side of a pseudo-terminal: answers each DA1
// request with the next of its answers, and records what the program wrote.
class FakeTerminal {
 public:
  explicit FakeTerminal(std::vector<std::string> answers) : answers_(std::move(answers)) {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 40;
    ws.ws_xpixel = 900;
    ws.ws_ypixel = 720;
    ::ioctl(master_, TIOCSWINSZ, &ws);
    thread_ = std::thread([this] { play(); });
  }
  ~FakeTerminal() {
    if (thread_.joinable()) thread_.join();
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }
  // What the program wrote, once the terminal has given all its answers.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    // Whatever came after the last answer is already in the pseudo-terminal.
    char buf[256];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      received_.append(buf, static_cast<size_t>(n));
    }
    return received_;
  }

 private:
  void play() {
    size_t answered = 0;
    char buf[256];
    while (answered < answers_.size()) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;  // the program asks nothing more
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      received_.append(buf, static_cast<size_t>(n));
      size_t requests = 0;
      for (size_t pos = received_.find("\x1b[c"); pos != std::string::npos;
           pos = received_.find("\x1b[c", pos + 1)) {
        ++requests;
      }
      for (; answered < requests && answered < answers_.size(); ++answered) {
        const std::string& a = answers_[answered];
        if (::write(master_, a.data(), a.size()) != static_cast<ssize_t>(a.size())) return;
      }
    }
  }
  std::vector<std::string> answers_;
  std::string received_;
  int master_ = -1, slave_ = -1;
  std::thread thread_;
};

// The environment of a terminal: TERM, and neither tmux nor screen around it.
void terminalEnvironment(const char* term, const char* colorterm) {
  ::setenv("TERM", term, 1);
  ::setenv("COLORTERM", colorterm, 1);
  ::unsetenv("TMUX");
  ::unsetenv("STY");
}

TEST(QueryTerminalCaps, OneRoundTripAsksEverythingAndKeysAreHandedOn) {
  terminalEnvironment("xterm-kitty", "truecolor");
  FakeTerminal t({"a\x1b[1;2R\x1b[?2;0;900;720S\x1b_Gi=31;OK\x1b\\b\x1b[?62;4c"});
  std::string typed;
  const TerminalCaps caps = queryTerminalCaps(t.slave(), t.slave(), &typed);
  EXPECT_EQ(t.received(), capsQueryBytes(true));
  EXPECT_TRUE(caps.kitty);
  EXPECT_TRUE(caps.sixel);
  EXPECT_TRUE(caps.unicode);
  EXPECT_TRUE(caps.true_colour);
  EXPECT_EQ(caps.graphics_width_px, 900);
  EXPECT_EQ(caps.cols, 100);
  EXPECT_EQ(caps.rows, 40);
  EXPECT_EQ(caps.window_width_px, 900);
  EXPECT_EQ(caps.window_height_px, 720);
  EXPECT_EQ(typed, "ab");
}

TEST(QueryTerminalCaps, TmuxIsNotAskedForKitty) {
  terminalEnvironment("tmux-256color", "");
  FakeTerminal t({"\x1b[1;2R\x1b[?1;2c"});
  const TerminalCaps caps = queryTerminalCaps(t.slave(), t.slave());
  EXPECT_EQ(t.received(), capsQueryBytes(false));
  EXPECT_FALSE(caps.kitty);
  EXPECT_FALSE(caps.sixel);
  EXPECT_FALSE(caps.true_colour);
  EXPECT_EQ(choosePresentation(caps), Presentation::Braille);
}

}  // namespace
}  // namespace sv
