// The real platform on a pseudo-terminal: the program's side runs in a child
// process that has the pty as its terminal; the test plays the terminal.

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
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/real_platform.h"
#include "text_search.h"

namespace sv {
namespace {

constexpr const char* kEnterScreen = "\x1b[?1049h";
constexpr const char* kLeaveScreen = "\x1b[?1049l";
constexpr const char* kEndTransfer = "\x1b_Gm=0,q=2;\x1b\\";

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

struct PtyOptions {
  int cols = 80;
  int rows = 25;
  // The program runs as a job of a shell: in a process group of its own that
  // has the terminal, under a parent that reports its stops and continues it.
  bool as_job = false;
  // Started with SIGTSTP ignored, as without job control.
  bool stop_ignored = false;
  // The terminal answers the start-up query's DA1.
  bool answer_da1 = true;
  // The program's environment: these variables set (an empty value unsets one).
  std::vector<std::pair<std::string, std::string>> env = {};
};

// The shell's part for a job: waits for the program, and when it stops, reports
// the terminal's state ("stopped cooked;" or "stopped raw;") and continues it.
[[noreturn]] void runAsJob(const std::function<void()>& program, int report_fd) {
  const pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    ::signal(SIGTTOU, SIG_IGN);  // taking the terminal from the background
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::signal(SIGTTOU, SIG_DFL);
    program();
    ::_exit(0);
  }
  ::setpgid(job, job);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) < 0) ::_exit(4);
    if (WIFSTOPPED(status)) {
      termios t{};
      ::tcgetattr(STDIN_FILENO, &t);
      const std::string state = (t.c_lflag & ICANON) && (t.c_lflag & ECHO) ? "cooked" : "raw";
      const std::string line = "stopped " + state + ";";
      [[maybe_unused]] ssize_t w = ::write(report_fd, line.data(), line.size());
      ::kill(-job, SIGCONT);
      continue;
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
}

PtyRun runOnPty(const std::function<void(Platform&, int report_fd)>& body, const Peer& peer,
                const PtyOptions& options = {}) {
  int report[2];
  EXPECT_EQ(::pipe(report), 0);
  int master = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::close(report[0]);
    const auto program = [&] {
      if (options.stop_ignored) ::signal(SIGTSTP, SIG_IGN);
      for (const auto& [name, value] : options.env) {
        if (value.empty()) {
          ::unsetenv(name.c_str());
        } else {
          ::setenv(name.c_str(), value.c_str(), 1);
        }
      }
      std::string error;
      auto machine = RealPlatform::open(error);
      if (!machine) ::_exit(3);
      body(machine->platform(), report[1]);
      machine.reset();
    };
    if (options.as_job) runAsJob(program, report[1]);
    program();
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
      if (options.answer_da1 && run.output.find("\x1b[c", typed_for.size()) != std::string::npos) {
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

// Types `keys` once, when the program has taken the terminal over and gone
// quiet: keys typed before its start-up query has been answered would let the
// answer arrive after a Ctrl-C had given the terminal back, to be echoed there.
// The peer is asked every 50 ms at least; four quiet asks are 200 ms.
Peer typeOnce(std::string keys) {
  struct State {
    bool sent = false;
    size_t seen = 0;
    int quiet = 0;
  };
  auto state = std::make_shared<State>();
  return [keys, state](const std::string& output, pid_t) -> std::string {
    if (state->sent || output.find(kEnterScreen) == std::string::npos) return {};
    state->quiet = output.size() == state->seen ? state->quiet + 1 : 0;
    state->seen = output.size();
    if (state->quiet < 4) return {};
    state->sent = true;
    return keys;
  };
}

constexpr auto& count = test::countOf;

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
      {.answer_da1 = false});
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

TEST(TerminalOnPty, APageWaitingForTheAnswerGoesWhenItComesWithinAPause) {
  // The page shown during a long pause waits for the answer about the last
  // picture, then goes at once, not at the end of the pause.
  struct Seen {
    std::chrono::steady_clock::time_point asked{};
    std::chrono::steady_clock::time_point answered{};
    std::chrono::steady_clock::duration to_page{};
    bool page_seen = false;
  };
  auto seen = std::make_shared<Seen>();
  const PtyRun run = runOnPty(
      [](Platform& p, int) {
        p.screen.switchMode(ScreenMode::Color640x350);
        p.screen.setPixel(0, 0, 15);
        p.screen.setDrawPage(1);
        p.screen.setPixel(639, 349, 15);
        p.clock.pauseTicks(0);
        p.screen.setShownPage(1);
        p.clock.pauseTicks(18);  // 1 s
      },
      [seen](const std::string& output, pid_t) -> std::string {
        const size_t queries = count(output, "\x1b[5n");
        const auto now = std::chrono::steady_clock::now();
        if (queries == 1 && seen->asked == std::chrono::steady_clock::time_point{})
          seen->asked = now;
        // Late enough that the long pause has begun.
        if (queries == 1 && seen->answered == std::chrono::steady_clock::time_point{} &&
            now - seen->asked > std::chrono::milliseconds(300)) {
          seen->answered = now;
          return "\x1b[0n";
        }
        if (queries == 2 && !seen->page_seen) {
          seen->page_seen = true;
          seen->to_page = now - seen->answered;
          return "\x1b[0n";
        }
        return {};
      });
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(seen->page_seen);
  EXPECT_LT(seen->to_page, std::chrono::milliseconds(500));
}

TEST(TerminalOnPty, AKeyDuringAKittyPictureEndsItsTransferAndTheTextScreenFollows) {
  // The terminal answers the status query after the first page; after the first
  // piece of the flip's picture it sends a key instead.
  struct Seen {
    bool kitty_answered = false;
    bool status_answered = false;
    bool key_sent = false;
    bool menu_seen = false;
  };
  auto seen = std::make_shared<Seen>();
  const PtyRun run = runOnPty(
      [](Platform& p, int) {
        p.screen.switchMode(ScreenMode::Color640x350);
        p.screen.setPixel(0, 0, 15);
        p.screen.setDrawPage(1);
        p.screen.setPixel(0, 0, 15);
        // A patch of many colours: its picture takes several chunks.
        unsigned seed = 7;
        for (int y = 100; y < 160; ++y) {
          for (int x = 200; x < 280; ++x) {
            seed = seed * 1103515245u + 12345u;
            p.screen.setPixel(x, y, static_cast<int>(seed >> 16 & 15));
          }
        }
        p.clock.pauseTicks(0);
        p.screen.setShownPage(1);
        while (p.keyboard.pollKey().empty()) p.clock.pauseTicks(1);
        p.screen.switchMode(ScreenMode::Text80);
        p.screen.print("MENU");
        p.keyboard.waitKey();
      },
      [seen](const std::string& output, pid_t) -> std::string {
        if (!seen->kitty_answered && output.find("\x1b_Gi=31,") != std::string::npos) {
          seen->kitty_answered = true;
          return "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";  // in order, the DA1 answer last
        }
        const size_t queries = count(output, "\x1b[5n");
        if (!seen->status_answered && queries == 1) {
          seen->status_answered = true;
          return "\x1b[0n";
        }
        if (!seen->key_sent && queries == 2) {
          seen->key_sent = true;
          return "q";
        }
        if (!seen->menu_seen && output.find("MENU") != std::string::npos) {
          seen->menu_seen = true;
          return "\x1b[0nx";  // the late answer too, so the way out need not wait
        }
        return {};
      },
      {.answer_da1 = false, .env = {{"TERM", "xterm-kitty"}, {"TMUX", ""}, {"STY", ""}}});
  ASSERT_TRUE(run.finished);
  const size_t flip = run.output.find("a=t,f=100,i=115");
  ASSERT_NE(flip, std::string::npos) << "no kitty picture of the flip";
  const size_t end = run.output.find(kEndTransfer, flip);
  ASSERT_NE(end, std::string::npos);
  // Only the first chunk went before the key; nothing more of it after the end.
  const std::string before = run.output.substr(flip, end - flip);
  EXPECT_EQ(count(before, "\x1b_G"), 0u) << before.size();
  EXPECT_EQ(count(before, "\x1b[5n"), 1u);
  EXPECT_EQ(run.output.find("\x1b_Gm=", end + 1), std::string::npos);
  EXPECT_LT(end, run.output.find("MENU"));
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

// The first child of a process, 0 when it has none.
pid_t childOf(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
  }
  return 0;
}

// The program's terminal, opened from outside as a second handle.
class ProgramTerminal {
 public:
  explicit ProgramTerminal(pid_t program)
      : fd_(::open(("/proc/" + std::to_string(program) + "/fd/0").c_str(),
                   O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~ProgramTerminal() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Bytes typed that the program has not read yet.
  int unread() const {
    int n = -1;
    ::ioctl(fd_, FIONREAD, &n);
    return n;
  }
  void resize(int cols, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(fd_, TIOCSWINSZ, &size);
  }

 private:
  int fd_;
};

TEST(TerminalOnPty, KeysTypedUnderTheNoticeAreDropped) {
  PtyOptions small;
  small.cols = 70;
  small.rows = 20;
  int stage = 0;
  size_t repaint_from = 0;
  // The title as the screen paints it: the notice names the program too, but
  // with a word after it.
  const auto title = [](const std::string& output, size_t from = 0) {
    for (size_t at = output.find("SONAVENT", from); at != std::string::npos;
         at = output.find("SONAVENT", at + 1)) {
      if (output.compare(at + 8, 2, " n") != 0) return at;
    }
    return std::string::npos;
  };
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.screen.switchMode(ScreenMode::Text80);
        p.screen.locate(3, 26);
        p.screen.print("SONAVENT");
        tell(fd, hex(p.keyboard.waitKey()));
      },
      [&](const std::string& output, pid_t program) -> std::string {
        if (stage == 0 && output.find("too small") != std::string::npos) {
          stage = 1;
          return "8x";
        }
        if (stage == 1 && ProgramTerminal(program).unread() == 0) {
          stage = 2;
          repaint_from = output.size();
          ProgramTerminal(program).resize(80, 25);
        }
        if (stage == 2 && title(output, repaint_from) != std::string::npos) {
          stage = 3;
          return "z";
        }
        return {};
      },
      small);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(stage, 3);
  // The screen shows only once the window is large enough.
  EXPECT_EQ(title(run.output), title(run.output, repaint_from));
  EXPECT_EQ(run.report, "7a;");
}

// Whether the process waits in poll(2) with no timeout at all: idle until input
// comes. Empty when /proc does not say (another machine, or no right to read it).
std::optional<bool> waitsWithoutTimeout(pid_t pid) {
#if defined(__x86_64__)
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fds, nfds, timeout;
  if (!(in >> number >> fds >> nfds >> timeout)) return std::nullopt;
  return number == "7" && timeout == "0xffffffff";
#else
  (void)pid;
  return std::nullopt;
#endif
}

TEST(TerminalOnPty, AnAnswerThatComesAfterThePictureLeftLetsTheKeyWaitIdle) {
  // The picture's status query is answered only once the text screen is there:
  // the key wait must then block for good (with the answer lost it woke when the
  // answer's time was up, and from then on polled without waiting).
  struct Seen {
    int stage = 0;
    std::chrono::steady_clock::time_point answered{};
    std::optional<bool> idle;
  };
  auto seen = std::make_shared<Seen>();
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.screen.switchMode(ScreenMode::Color640x350);
        p.screen.setPixel(0, 0, 15);
        p.clock.pauseTicks(0);
        p.screen.switchMode(ScreenMode::Text80);
        p.screen.print("MENU");
        tell(fd, hex(p.keyboard.waitKey()));
        tell(fd, hex(p.keyboard.waitKey()));
      },
      [seen](const std::string& output, pid_t program) -> std::string {
        const auto now = std::chrono::steady_clock::now();
        if (seen->stage == 0 && output.find("MENU") != std::string::npos) {
          seen->stage = 1;
          seen->answered = now;
          return "\x1b[0n";
        }
        if (seen->stage == 1 && ProgramTerminal(program).unread() == 0) {
          // It has read the answer; give it a moment to go back to its wait.
          seen->idle = waitsWithoutTimeout(program);
          if (seen->idle == false && now - seen->answered < std::chrono::seconds(1)) return {};
          seen->stage = 2;
          return "q";
        }
        if (seen->stage == 2 && ProgramTerminal(program).unread() == 0) {
          seen->stage = 3;
          return "z";
        }
        return {};
      });
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.report, "71;7a;");
  if (!seen->idle) GTEST_SKIP() << "/proc does not show what the program waits in";
  EXPECT_TRUE(*seen->idle);
}

TEST(TerminalOnPty, TheTerminalsAnswerUnderTheNoticeLetsThePictureGoAtOnce) {
  // The notice goes with a status query like any frame shown in a graphics mode;
  // its answer, typed under the notice, must count, or the picture after the
  // resize would wait out the time given to an answer that does not come (2 s).
  PtyOptions small;
  small.cols = 70;
  small.rows = 20;
  int stage = 0;
  size_t resized_at = 0;
  std::chrono::steady_clock::time_point resized{};
  std::chrono::steady_clock::duration to_picture{};
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.screen.switchMode(ScreenMode::Color640x350);
        p.screen.setPixel(0, 0, 15);
        tell(fd, hex(p.keyboard.waitKey()));
      },
      [&](const std::string& output, pid_t program) -> std::string {
        if (stage == 0 && output.find("too small") != std::string::npos &&
            output.find("\x1b[5n") != std::string::npos) {
          stage = 1;
          return "\x1b[0n";
        }
        if (stage == 1 && ProgramTerminal(program).unread() == 0) {
          stage = 2;
          resized_at = output.size();
          resized = std::chrono::steady_clock::now();
          ProgramTerminal(program).resize(80, 25);
        }
        if (stage == 2 && output.find("\x1b[5n", resized_at) != std::string::npos) {
          stage = 3;
          to_picture = std::chrono::steady_clock::now() - resized;
          return "\x1b[0nq";
        }
        return {};
      },
      small);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(stage, 3);
  EXPECT_EQ(run.report, "71;");
  EXPECT_LT(to_picture, std::chrono::seconds(1));
}

TEST(TerminalOnPty, AHeldKeyQueuesNoMoreThanTheKeyboardBufferHeld) {
  // Twenty keys typed during a pause: the key waits get the last fifteen.
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.clock.pauseTicks(9);
        for (int i = 0; i < 15; ++i) tell(fd, hex(p.keyboard.waitKey()));
        tell(fd, hex(p.keyboard.pollKey()));
      },
      typeAtFirstFrame("abcdefghijklmnopqrst"));
  ASSERT_TRUE(run.finished);
  std::string expected;
  for (char c = 'f'; c <= 't'; ++c) expected += hex(std::string(1, c));
  EXPECT_EQ(run.report, expected + ";");
}

TEST(TerminalOnPty, APollSeesTheNewestKey) {
  // Space typed behind a held "S" is what the animation's next poll sees.
  const PtyRun run = runOnPty(
      [](Platform& p, int fd) {
        p.clock.pauseTicks(9);
        tell(fd, hex(p.keyboard.pollKey()));
        tell(fd, hex(p.keyboard.pollKey()));
      },
      typeAtFirstFrame(std::string(60, 'S') + " "));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.report, "20;;");
}

// A stop gives the terminal back as it was, the continue takes it again and the
// screen is painted anew; the key after it is read as usual.
// Started with SIGTSTP ignored, the program does not stop: Ctrl-Z is no key either.
TEST(TerminalOnPty, CtrlZDoesNothingWhereStopsAreIgnored) {
  PtyOptions options;
  options.as_job = true;
  options.stop_ignored = true;
  const PtyRun run = runOnPty([](Platform& p, int fd) { tell(fd, hex(p.keyboard.waitKey())); },
                              typeAtFirstFrame("\x1aq"), options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.report, "71;");
  EXPECT_EQ(count(run.output, kEnterScreen), 1u);
}

TEST(TerminalOnPty, AStopGivesTheTerminalBackAndTheContinueRepaints) {
  struct Case {
    const char* what;
    bool typed;  // Ctrl-Z typed, else SIGTSTP from outside
  };
  for (const Case& c : {Case{"SIGTSTP", false}, Case{"Ctrl-Z", true}}) {
    SCOPED_TRACE(c.what);
    PtyOptions job;
    job.as_job = true;
    int stage = 0;
    size_t stop_at = 0;
    const PtyRun run = runOnPty(
        [](Platform& p, int fd) {
          p.screen.switchMode(ScreenMode::Text80);
          p.screen.locate(3, 26);
          p.screen.print("SONAVENT");
          p.screen.locate(23, 1);
          tell(fd, hex(p.keyboard.waitKey()));
        },
        [&](const std::string& output, pid_t program) -> std::string {
          if (stage == 0 && output.find("\x1b[23;1H\x1b[?25h") != std::string::npos) {
            stage = 1;
            stop_at = output.size();
            if (c.typed) return "\x1a";
            const pid_t stopped = childOf(program);  // the program under its shell
            if (stopped > 0) ::kill(stopped, SIGTSTP);
          }
          if (stage == 1 && output.find("SONAVENT", stop_at) != std::string::npos &&
              output.find("\x1b[23;1H\x1b[?25h", stop_at) != std::string::npos) {
            stage = 2;
            return "q";
          }
          return {};
        },
        job);
    ASSERT_TRUE(run.finished) << stage << " " << run.report << "\n" << run.output.substr(stop_at);
    EXPECT_EQ(run.report, "stopped cooked;71;");
    const std::string after = run.output.substr(stop_at);
    const size_t left = after.find(kLeaveScreen);
    const size_t entered = after.find(kEnterScreen, left);
    const size_t repainted = after.find("SONAVENT", entered);
    EXPECT_NE(left, std::string::npos);
    EXPECT_NE(entered, std::string::npos);
    EXPECT_NE(repainted, std::string::npos);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  }
}

}  // namespace
}  // namespace sv
