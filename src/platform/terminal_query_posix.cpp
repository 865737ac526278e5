#include "platform/terminal_query_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/posix_io.h"

namespace sv {

namespace {

// What the tmux server of this pane prints for a format, read within the
// start-up query's time; empty when there is no answer by then.
std::string askTmux(const char* format) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Nothing of the terminal's: tmux must not read keys or write to the screen.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char tmux[] = "tmux";
  char display[] = "display-message";
  char print[] = "-p";
  std::string fmt = format;
  char* argv[] = {tmux, display, print, fmt.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, "tmux", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string answer;
  if (spawned == 0) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kCapsQueryTimeoutMs);
    char buf[256];
    bool ended = false;
    while (answer.size() < 4096) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd pfd{out[0], POLLIN, 0};
      const int ready = ::poll(&pfd, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended = true;
        break;
      }
      answer.append(buf, static_cast<size_t>(n));
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      answer.clear();
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(out[0]);
  return answer;
}

}  // namespace

void readWindowSize(int fd, TerminalCaps& caps) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return;
  if (ws.ws_col > 0 && ws.ws_row > 0) {
    caps.cols = ws.ws_col;
    caps.rows = ws.ws_row;
  }
  caps.window_width_px = ws.ws_xpixel;
  caps.window_height_px = ws.ws_ypixel;
}

namespace {

bool writeBytes(int fd, const std::string& bytes) {
  return writeAll(fd, bytes.data(), bytes.size()) == 0;
}

// Feeds the parser until its DA1 answer comes or the time is up.
void readAnswers(int in_fd, CapsReplyParser& parser, TerminalAnswers* answers) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kCapsQueryTimeoutMs);
  char buf[256];
  while (!parser.done()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd pfd{in_fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    if (answers) {
      for (ssize_t i = 0; i < n; ++i) answers->feed(static_cast<unsigned char>(buf[i]));
    }
    parser.feed(std::string_view(buf, static_cast<size_t>(n)));
  }
}

}  // namespace

TerminalCaps queryTerminalCaps(int in_fd, int out_fd, std::string* other_input, bool at_cursor,
                               TerminalAnswers* answers) {
  CapsReplyParser parser;
  readWindowSize(out_fd, parser.caps());
  const TerminalEnvironment env = readTerminalEnvironment();
  parser.caps().true_colour = env.true_colour;
  if (answers) answers->expect();
  if (writeBytes(out_fd, capsQueryBytes(env.kitty_query_safe, at_cursor, env.more_queries_safe)))
    readAnswers(in_fd, parser, answers);
  parser.finish();
  if (other_input) *other_input += parser.otherInput();
  return parser.caps();
}

TerminalEnvironment readTerminalEnvironment() {
  auto variable = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  TerminalEnvironment env;
  const bool multiplexer = !variable("TMUX").empty() || !variable("STY").empty();
  env.kitty_query_safe = kittyQueryIsSafe(variable("TERM"), multiplexer);
  env.more_queries_safe = moreQueriesAreSafe(variable("TERM"));
  // Terminals that say who they are in the environment, not in their answers
  // (mlterm shows 24-bit colours through its 256 and reports those back).
  const bool says_who = !variable("MLTERM").empty() || !variable("KONSOLE_VERSION").empty();
  env.true_colour =
      takesTrueColour(variable("COLORTERM"), variable("TERM")) || (says_who && !multiplexer);
  if (!env.true_colour && !variable("TMUX").empty())
    env.true_colour = tmuxFeaturesTakeTrueColour(askTmux(kTmuxFeaturesFormat));
  return env;
}

}  // namespace sv
