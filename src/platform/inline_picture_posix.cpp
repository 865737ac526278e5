#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/graphics_presenter.h"
#include "platform/inline_picture.h"
#include "platform/posix_io.h"
#include "platform/terminal_query_posix.h"

namespace sv {

namespace {

// While the terminal is in the query's mode, a signal that ends the process
// puts the terminal's settings back first, as the screens' terminal does, and a
// stop gives them back until the process goes on. Signal handlers reach only
// plain globals; there is one query at a time.
int g_query_fd = -1;
termios g_query_saved{};
termios g_query_quiet{};
constexpr std::size_t kHandledCount = std::size(kEndSignals) + std::size(kFatalSignals);
int g_handled[kHandledCount];
struct sigaction g_previous[kHandledCount];
std::size_t g_handled_len = 0;
struct sigaction g_previous_stop {};
bool g_stop_handled = false;
TerminalAnswers g_query_answers;

// Late answers would reach the shell as typed input: they are read first (for a
// moment at most), and what is typed after them stays for the shell.
void giveBackFromQuery(int when) {
  awaitLastAnswers(g_query_fd, g_query_answers, kLastAnswersWaitMs);
  ::tcsetattr(g_query_fd, when, &g_query_saved);
}

void onQueryEnd(int sig) {
  const int saved_errno = errno;
  giveBackFromQuery(TCSANOW);
  // What was there before acts on the signal once this handler returns (it is
  // blocked until then): the default ends the process.
  for (std::size_t i = 0; i < g_handled_len; ++i) {
    if (g_handled[i] == sig) ::sigaction(sig, &g_previous[i], nullptr);
  }
  ::raise(sig);
  errno = saved_errno;
}

void onQueryStop(int) {
  const int saved_errno = errno;
  ::tcsetattr(g_query_fd, TCSANOW, &g_query_saved);
  struct sigaction stop {};
  struct sigaction ours {};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, &ours);
  ::raise(SIGTSTP);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until continued
  ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  ::tcsetattr(g_query_fd, TCSANOW, &g_query_quiet);
  errno = saved_errno;
}

// The terminal in the query's mode for the guard's life, with the handlers above.
class QueryMode {
 public:
  QueryMode(int fd, const termios& saved, const termios& quiet) {
    g_query_fd = fd;
    g_query_saved = saved;
    g_query_quiet = quiet;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onQueryEnd;
    g_handled_len = 0;
    auto handle = [&sa](int sig) {
      struct sigaction previous {};
      ::sigaction(sig, nullptr, &previous);
      if (previous.sa_handler == SIG_IGN) return;  // an ignored signal stays ignored
      g_handled[g_handled_len] = sig;
      g_previous[g_handled_len] = previous;
      ++g_handled_len;
      ::sigaction(sig, &sa, nullptr);
    };
    for (int sig : kEndSignals) handle(sig);
    for (int sig : kFatalSignals) handle(sig);
    ::sigaction(SIGTSTP, nullptr, &g_previous_stop);
    g_stop_handled = g_previous_stop.sa_handler == SIG_DFL;
    if (g_stop_handled) {
      sa.sa_handler = onQueryStop;
      sa.sa_flags = SA_RESTART;
      ::sigaction(SIGTSTP, &sa, nullptr);
    }
    g_query_answers.forget();
    ::tcsetattr(fd, TCSANOW, &quiet);
  }
  ~QueryMode() {
    giveBackFromQuery(TCSADRAIN);
    if (g_stop_handled) ::sigaction(SIGTSTP, &g_previous_stop, nullptr);
    g_stop_handled = false;
    for (std::size_t i = 0; i < g_handled_len; ++i) {
      ::sigaction(g_handled[i], &g_previous[i], nullptr);
    }
    g_handled_len = 0;
  }
  QueryMode(const QueryMode&) = delete;
  QueryMode& operator=(const QueryMode&) = delete;
};

bool writeAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool standardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool showPictureInline(const ScreenModel& model, std::string& error) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  TerminalCaps caps;
  termios saved{};
  if (::tcgetattr(fd, &saved) == 0) {
    // The replies must be read as they come and not be echoed; Ctrl-C still works.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    const QueryMode mode(fd, saved, quiet);
    caps = queryTerminalCaps(fd, fd, nullptr, true, &g_query_answers);
  }
  ::close(fd);
  if (!writeAll(STDOUT_FILENO, inlineGraphicsFrame(model, caps))) {
    error = std::string("cannot write to standard output: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace sv
