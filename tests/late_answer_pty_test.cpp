// The program on a pseudo-terminal that answers its query late: once the program
// has begun to give the terminal back, or after the program has stopped waiting.
// The test plays the terminal and keeps the terminal's own side open, as the
// shell that started the program would. Whatever ends the program, nothing of
// the answer may reach that shell (echoed, or left to be read as typed), the
// terminal's settings are as they were, and what is typed after the answer is
// the shell's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "temp_dir.h"

namespace sv {
namespace {

constexpr const char* kQuery = "\x1b[c";  // the last of the start-up questions
constexpr const char* kAnswer = "\x1b[?62;22c";
constexpr const char* kAnswerShown = "62;22c";  // what an echo of it would show
constexpr const char* kLeaveScreen = "\x1b[?1049l";
// CGA: a still opening screen, then menu #1 after any key.
constexpr const char* kSettings = "\"CGA\"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n\"\"\r\n";

bool cooked(const termios& t) {
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

// When the terminal answers: a moment after the query was seen (milliseconds),
// or once the screens have been left.
constexpr int kWhenLeaving = -1;

struct Case {
  const char* what;
  bool plot;                   // a picture on the command line instead of the screens
  const char* typed_at_query;  // typed as soon as the query is seen, or null
  int sent_at_query;           // sent with kill(2) then, or 0
  const char* keys;            // typed one at a time once the program is quiet, or null
  int answer_at;               // kWhenLeaving or milliseconds
  const char* typed_after;     // typed right behind the answer, for the shell
  int signal;                  // what ends the program; 0: it exits with status 0
};

struct LateRun {
  bool finished = false;
  bool answered = false;
  int status = 0;
  termios after{};
  std::string output;      // what the terminal showed, up to the echo of a newline after the end
  std::string shell_read;  // what the shell then read from the terminal, up to that newline
};

[[noreturn]] void startProgram(int terminal, const std::string& dir, bool plot) {
  ::setsid();
  ::ioctl(terminal, TIOCSCTTY, 0);
  for (int fd = 0; fd < 3; ++fd) ::dup2(terminal, fd);
  if (terminal > 2) ::close(terminal);
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  ::setenv("TERM", "xterm-256color", 1);
  ::unsetenv("TMUX");
  ::unsetenv("STY");
  const std::string binary = SONAVENT_BINARY_DIR "/sonavent";
  if (plot) {
    ::execl(binary.c_str(), binary.c_str(), "plot", "sealed", "--fs", "25", "--qts", ".35", "--vas",
            "4", "--qtc", ".707", static_cast<char*>(nullptr));
  } else {
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
  }
  ::_exit(127);
}

void type(int master, const std::string& bytes) {
  [[maybe_unused]] const ssize_t w = ::write(master, bytes.data(), bytes.size());
}

// Reads from `fd` until `until` has come, or for at most the guard's time.
std::string readUntil(int fd, const std::string& until) {
  std::string got;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.find(until) == std::string::npos && std::chrono::steady_clock::now() < guard) {
    pollfd fds[1] = {{fd, POLLIN, 0}};
    if (::poll(fds, 1, 50) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

LateRun runLate(const Case& c) {
  const test::TempDir dir;
  dir.write("SONAVENT.SCR", kSettings);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  int terminal = -1;
  EXPECT_EQ(::openpty(&master, &terminal, nullptr, nullptr, &size), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    startProgram(terminal, dir.dir(), c.plot);
  }
  LateRun run;
  std::string& output = run.output;
  std::chrono::steady_clock::time_point asked{};
  size_t seen = 0;
  auto changed = std::chrono::steady_clock::now();
  const char* keys = c.keys;
  bool acted = false;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!run.finished) {
    if (std::chrono::steady_clock::now() > guard) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &run.status, 0);
      break;
    }
    // Once the program has gone, what it sent last is read before the answer goes.
    run.finished = ::waitpid(pid, &run.status, WNOHANG) == pid;
    pollfd fds[1] = {{master, POLLIN, 0}};
    while (::poll(fds, 1, run.finished ? 0 : 10) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<size_t>(n));
      if (!run.finished) break;
    }
    const size_t query = output.find(kQuery);
    if (query == std::string::npos) continue;
    if (!acted) {
      acted = true;
      asked = std::chrono::steady_clock::now();
      if (c.typed_at_query) type(master, c.typed_at_query);
      if (c.sent_at_query) ::kill(pid, c.sent_at_query);
    }
    // The answer comes when it is due, or after the program has gone.
    const bool due =
        c.answer_at == kWhenLeaving
            ? output.find(kLeaveScreen, query) != std::string::npos
            : std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(c.answer_at);
    if (!run.answered && (due || run.finished)) {
      run.answered = true;
      type(master, std::string(kAnswer) + c.typed_after);
    }
    // The next key once the program has shown its screen and gone quiet.
    const auto now = std::chrono::steady_clock::now();
    if (output.size() != seen) changed = now;
    seen = output.size();
    if (keys && *keys && now - changed >= std::chrono::milliseconds(200)) {
      type(master, std::string(1, *keys++));
      changed = now;
    }
  }
  // The shell's turn: a newline ends the line it reads, and its echo ends what
  // the terminal shows.
  ::tcgetattr(terminal, &run.after);
  type(master, "\n");
  output += readUntil(master, "\r\n");
  run.shell_read = readUntil(terminal, "\n");
  ::close(terminal);
  ::close(master);
  return run;
}

TEST(LateAnswerOnPty, NoWayOutLetsTheAnswerReachTheShell) {
  // The query gives up after half a second; the answer then comes 100 ms later.
  constexpr int kAfterTheQuery = 600;
  const Case cases[] = {
      {"Ctrl-C", false, "\x03", 0, nullptr, kWhenLeaving, "", SIGINT},
      {"SIGINT", false, nullptr, SIGINT, nullptr, kWhenLeaving, "", SIGINT},
      {"SIGTERM", false, nullptr, SIGTERM, nullptr, kWhenLeaving, "", SIGTERM},
      {"SIGHUP", false, nullptr, SIGHUP, nullptr, kWhenLeaving, "", SIGHUP},
      {"typed ahead for the shell", false, "\x03", 0, nullptr, kWhenLeaving, "ls", SIGINT},
      {"quit from menu #1", false, nullptr, 0, " 8x", kWhenLeaving, "ls", 0},
      {"plot: Ctrl-C", true, "\x03", 0, nullptr, 50, "ls", SIGINT},
      {"plot: SIGTERM", true, nullptr, SIGTERM, nullptr, 50, "", SIGTERM},
      {"plot: the picture", true, nullptr, 0, nullptr, kAfterTheQuery, "ls", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LateRun run = runLate(c);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(run.answered);
    if (c.signal) {
      ASSERT_TRUE(WIFSIGNALED(run.status));
      EXPECT_EQ(WTERMSIG(run.status), c.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(run.status));
      EXPECT_EQ(WEXITSTATUS(run.status), 0);
    }
    EXPECT_TRUE(cooked(run.after));
    EXPECT_EQ(run.output.find(kAnswerShown), std::string::npos);
    EXPECT_EQ(run.shell_read, std::string(c.typed_after) + "\n");
  }
}

}  // namespace
}  // namespace sv
