// The real platform on a pseudo-terminal: the program's side runs in a child
// process that has the pty as its terminal; the test plays the terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "platform/real_platform.h"

namespace sv {
namespace {

constexpr const char* kEnterScreen = "\x1b[?1049h";
constexpr const char* kLeaveScreen = "\x1b[?1049l";

struct PtyRun {
  std::string output;     // everything the program sent to the terminal
  std::string report;     // what the program's side wrote to the test
  int status = 0;         // as waitpid gives it
  termios after{};        // the terminal's settings once the program has ended
  bool finished = false;  // false when the guard had to stop it
};

// The terminal's side: called with everything received so far and the program's
// process id; returns bytes to type.
using Peer = std::function<std::string(const std::string& output, pid_t program)>;

PtyRun runOnPty(const std::function<void(Platform&, int report_fd)>& body, const Peer& peer,
                bool answer_da1 = true) {
  int report[2];
  EXPECT_EQ(::pipe(report), 0);
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::close(report[0]);
    std::string error;
    auto machine = RealPlatform::open(error);
    if (!machine) ::_exit(3);
    body(machine->platform(), report[1]);
    machine.reset();
    ::_exit(0);
  }
  ::close(report[1]);
  PtyRun run;
  std::string typed_for;  // the output length at the last answer, to answer once
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool stopped = false;
  for (;;) {
    if (std::chrono::steady_clock::now() > guard) {
      ::kill(pid, SIGKILL);
      stopped = true;
      break;
    }
    pollfd fds[1] = {{master, POLLIN, 0}};
    if (::poll(fds, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;  // the program's side has closed the terminal
      run.output.append(buf, static_cast<size_t>(n));
      // Answer the start-up query of the device attributes as a terminal would.
      if (answer_da1 && run.output.find("\x1b[c", typed_for.size()) != std::string::npos) {
        typed_for = run.output;
        [[maybe_unused]] ssize_t w = ::write(master, "\x1b[?62;22c", 9);
      }
    }
    const std::string keys = peer(run.output, pid);
    if (!keys.empty()) {
      [[maybe_unused]] ssize_t w = ::write(master, keys.data(), keys.size());
    }
  }
  run.finished = !stopped;
  ::tcgetattr(master, &run.after);
  ::waitpid(pid, &run.status, 0);
  ::close(master);
  char buf[256];
  ssize_t n;
  while ((n = ::read(report[0], buf, sizeof buf)) > 0)
    run.report.append(buf, static_cast<size_t>(n));
  ::close(report[0]);
  return run;
}

void tell(int fd, const std::string& text) {
  [[maybe_unused]] ssize_t w = ::write(fd, text.data(), text.size());
}

std::string hex(const std::string& key) {
  std::string out;
  char b[4];
  for (unsigned char c : key) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out + ";";
}

// Types `keys` once, when the program has taken the terminal over.
Peer typeOnce(std::string keys) {
  auto sent = std::make_shared<bool>(false);
  return [keys, sent](const std::string& output, pid_t) -> std::string {
    if (*sent || output.find(kEnterScreen) == std::string::npos) return {};
    *sent = true;
    return keys;
  };
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool cooked(const termios& t) {
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

TEST(TerminalOnPty, KeysArriveAsPcKeys) {
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        for (int i = 0; i < 5; ++i) tell(fd, hex(p.keyboard.waitKey()));
      },
      typeOnce("\x1b[Ax\x1b[1;5D\xc3\xbc\r"));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.report, "0048;78;004b;81;0d;");
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

TEST(TerminalOnPty, ALoneEscIsTheEscKey) {
  const PtyRun run =
      runOnPty([](Platform& p, int fd) { tell(fd, hex(p.keyboard.waitKey())); }, typeOnce("\x1b"));
  EXPECT_EQ(run.report, "1b;");
}

TEST(TerminalOnPty, TheScreenIsShownOnceWhenTheProgramWaits) {
  const PtyRun run = runOnPty(
      [](Platform& p, int) {
        p.screen.switchMode(ScreenMode::Text80);
        p.screen.locate(3, 26);
        p.screen.print("SONAVENT");
        p.screen.locate(23, 1);
        p.keyboard.waitKey();
      },
      typeOnce("z"));
  EXPECT_EQ(count(run.output, "SONAVENT"), 1u);
  EXPECT_NE(run.output.find("\x1b[23;1H\x1b[?25h"), std::string::npos);
}

TEST(TerminalOnPty, TheErrorToneRingsTheBellOnce) {
  const PtyRun run = runOnPty(
      [](Platform& p, int) {
        for (int f = 150; f >= 40; --f) p.sound.note(f, 0.02);
        p.sound.note(40, 0.1);
        p.clock.pauseTicks(0);
        p.sound.beep();  // a new burst after the pause
      },
      [](const std::string&, pid_t) { return std::string(); });
  EXPECT_EQ(count(run.output, "\a"), 2u);
}

// Types `keys` once, when the first frame has been shown.
Peer typeAtFirstFrame(std::string keys) {
  auto sent = std::make_shared<bool>(false);
  return [keys, sent](const std::string& output, pid_t) -> std::string {
    if (*sent || output.find("\x1b[2J") == std::string::npos) return {};
    *sent = true;
    return keys;
  };
}

TEST(TerminalOnPty, KeysTypedDuringAPauseWaitForTheNextKeyWait) {
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.clock.pauseTicks(2);
        tell(fd, hex(p.keyboard.waitKey()));
      },
      typeAtFirstFrame("q"));
  EXPECT_EQ(run.report, "71;");
}

TEST(TerminalOnPty, CtrlCEndsEvenAPause) {
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.clock.pauseTicks(18 * 600);
        tell(fd, "went on");
      },
      typeAtFirstFrame("\x03"));
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGINT);
  EXPECT_EQ(run.report, "");
}

TEST(TerminalOnPty, NormalEndRestoresTheTerminal) {
  const PtyRun run = runOnPty([](Platform& p, int) { p.keyboard.waitKey(); }, typeOnce("x"));
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.output.substr(run.output.size() - 8), kLeaveScreen);
  EXPECT_NE(run.output.find("\x1b[?25h"), std::string::npos);
  EXPECT_TRUE(cooked(run.after));
}

TEST(TerminalOnPty, CtrlCEndsTheProgramWithTheTerminalRestored) {
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.keyboard.waitKey();
        tell(fd, "went on");
      },
      typeOnce("\x03"));
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGINT);
  EXPECT_EQ(run.report, "");
  EXPECT_EQ(run.output.substr(run.output.size() - 8), kLeaveScreen);
  EXPECT_TRUE(cooked(run.after));
}

TEST(TerminalOnPty, TerminationSignalRestoresTheTerminal) {
  const PtyRun run = runOnPty([](Platform& p, int) { p.keyboard.waitKey(); },
                              [sent = false](const std::string& output, pid_t program) mutable {
                                if (!sent && output.find("\x1b[?25h") != std::string::npos) {
                                  sent = true;
                                  ::kill(program, SIGTERM);
                                }
                                return std::string();
                              });
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
  EXPECT_EQ(run.output.substr(run.output.size() - 8), kLeaveScreen);
  EXPECT_TRUE(cooked(run.after));
}

TEST(TerminalOnPty, ATextScreenDoesNotWaitForTheAnswerToTheStartUpQuery) {
  // The terminal answers only once the text is on its screen: the answer still
  // counts, so the text did not wait for it.
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.screen.switchMode(ScreenMode::Text80);
        p.screen.locate(3, 26);
        p.screen.print("SONAVENT");
        p.keyboard.waitKey();
        tell(fd, p.probe.vgaStateQuery() == 0x1B ? "vga" : "other");
      },
      [sent = false](const std::string& output, pid_t) mutable -> std::string {
        if (sent || output.find("SONAVENT") == std::string::npos) return {};
        sent = true;
        return "\x1b[1;2R\x1b[?62;4cz";
      },
      false);
  ASSERT_TRUE(run.finished);
  EXPECT_LT(run.output.find("\x1b[c"), run.output.find("SONAVENT"));
  EXPECT_EQ(run.report, "vga");
}

TEST(TerminalOnPty, PicturesArePacedByTheTerminalsAnswers) {
  // The terminal answers the first status query late; until then no picture follows.
  struct Seen {
    size_t queries_when_answered = 0;
    bool answered = false;
    std::chrono::steady_clock::time_point first{};
  };
  auto seen = std::make_shared<Seen>();
  const PtyRun run = runOnPty(
      [](Platform& p, int) {
        p.screen.switchMode(ScreenMode::Color640x350);
        p.screen.setPixel(0, 0, 15);
        p.screen.setDrawPage(1);
        p.screen.setPixel(639, 349, 15);
        for (int i = 0; i < 30; ++i) {
          p.screen.setShownPage(i % 2);
          p.clock.pauseTicks(0);
        }
        p.screen.setShownPage(1);
        p.keyboard.waitKey();
      },
      [seen](const std::string& output, pid_t) -> std::string {
        const size_t queries = count(output, "\x1b[5n");
        if (queries == 0) return {};
        const auto now = std::chrono::steady_clock::now();
        if (seen->first == std::chrono::steady_clock::time_point{}) seen->first = now;
        if (!seen->answered) {
          if (now - seen->first < std::chrono::milliseconds(700)) return {};
          seen->answered = true;
          seen->queries_when_answered = queries;
          return "\x1b[0n";
        }
        // Then every answer at once, and a key once the last page has come.
        if (queries > 1 && output.ends_with("\x1b[5n")) return "\x1b[0nq";
        return {};
      });
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(seen->queries_when_answered, 1u);
  EXPECT_GE(count(run.output, "\x1b[5n"), 2u);
}

TEST(TerminalOnPty, WithoutATerminalNothingOpens) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    std::string error;
    auto machine = RealPlatform::open(error);
    ::_exit(machine == nullptr && !error.empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace sv
