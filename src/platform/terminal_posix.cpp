#include "platform/terminal_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/kitty.h"
#include "platform/posix_io.h"
#include "platform/terminal_answers.h"
#include "platform/terminal_query_posix.h"

namespace sv {

namespace {

constexpr const char* kEnterScreen = "\x1b[?1049h\x1b[?25l";
constexpr const char* kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr const char* kLeaveAlternate = "\x1b[?1049l";
constexpr char kCtrlC = 3;
constexpr char kCtrlZ = 26;
constexpr const char* kStatusQuery = "\x1b[5n";
constexpr std::size_t kSlowestBytesPerSecond = 960;
// How long the way out waits for the terminal's last answers.
constexpr std::chrono::seconds kLongestReplyWait{2};

// What a signal handler needs to put the terminal back. Signal handlers can only
// reach plain globals; there is one terminal per process.
int g_fd = -1;
termios g_saved{};
volatile sig_atomic_t g_active = 0;         // raw mode and alternate screen are on
volatile sig_atomic_t g_picture = 0;        // a picture must be taken away first
volatile sig_atomic_t g_transfer_open = 0;  // a picture's transfer was left open at a pause
char g_leave_picture[256];
size_t g_leave_picture_len = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;    // the terminal was taken back after a stop
volatile sig_atomic_t g_suspended = 0;  // stopped by SIGTSTP with the terminal given back
volatile sig_atomic_t g_child = 0;      // the process the terminal is handed over to
bool g_can_stop = true;                 // SIGTSTP was not ignored when the program started
int g_wake[2] = {-1, -1};               // a resize or a resume wakes the poll through this pipe
// The answers still to come, counted from every byte read. The main flow
// changes it only with the signals held whose handlers read it.
TerminalAnswers g_answers;
// What the wait for the last answers read (answers and keys alike), for the
// program to take when it goes on after a stop.
char g_late_input[512];
volatile sig_atomic_t g_late_input_len = 0;

// The ending signals and the stop held back for a moment, so that their
// handlers never see what they read half changed.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kEndSignals) sigaddset(&held, sig);
    sigaddset(&held, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved_{};
};

void writeRaw(const char* bytes, size_t length) {
  writeAll(g_fd, bytes, length);
}

// Before the terminal goes back to the shell, the answers still due are read:
// there they would be echoed, or read as typed.
void takeLastAnswers() {
  awaitLastAnswers(g_fd, g_answers, kLastAnswersWaitMs, g_late_input, sizeof g_late_input,
                   &g_late_input_len);
}

// Async-signal-safe: write(2), tcsetattr(3) and takeLastAnswers() only. With
// take_answers the terminal goes to the shell, which must not get them.
void restoreFromSignal(bool take_answers) {
  if (!g_active) return;
  g_active = 0;
  // The signal may have cut a sequence short: CAN ends it before ours begin.
  writeRaw("\x18", 1);
  if (g_transfer_open) writeRaw(kKittyEndTransfer, std::strlen(kKittyEndTransfer));
  g_transfer_open = 0;
  if (g_picture) writeRaw(g_leave_picture, g_leave_picture_len);
  writeRaw(kLeaveScreen, std::strlen(kLeaveScreen));
  if (take_answers) takeLastAnswers();
  ::tcsetattr(g_fd, TCSANOW, &g_saved);
}

termios rawMode(termios t);

void wakeMainLoop() {
  if (g_wake[1] >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], "w", 1);
  }
}

// Async-signal-safe: raw mode and the alternate screen again; the main loop
// repaints what the model shows once it wakes.
void retakeFromSignal() {
  const termios raw = rawMode(g_saved);
  ::tcsetattr(g_fd, TCSADRAIN, &raw);
  writeRaw(kEnterScreen, std::strlen(kEnterScreen));
  g_active = 1;
  g_resumed = 1;
  wakeMainLoop();
}

// The shell the terminal was handed to would be left running without a parent:
// the hang-up goes to its process group (its jobs with it), and it gets a moment
// to end. Then the terminal's settings go back, as the shell may have changed them.
void endChildFromSignal() {
  const pid_t child = g_child;
  if (child <= 0) return;
  g_child = 0;
  // A shell with job control leads a group of its own; one without shares ours.
  const pid_t target = ::getpgid(child) == child ? -child : child;
  ::kill(target, SIGHUP);
  ::kill(target, SIGCONT);  // a stopped shell must run to take the hang-up
  for (int waited_ms = 0; waited_ms < 1000; waited_ms += 10) {
    if (::waitpid(child, nullptr, WNOHANG) != 0) break;
    ::poll(nullptr, 0, 10);
  }
  // The shell had the terminal: from outside its group the settings are only
  // put back with SIGTTOU ignored.
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &old);
  ::tcsetattr(g_fd, TCSANOW, &g_saved);
  ::sigaction(SIGTTOU, &old, nullptr);
}

void onEndSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGTERM || sig == SIGHUP) endChildFromSignal();
  restoreFromSignal(true);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved_errno;
}

void onResize(int) {
  const int saved_errno = errno;
  g_resized = 1;
  wakeMainLoop();
  errno = saved_errno;
}

void installStopHandler();

// Job control: the terminal is given back before the stop and taken again after it.
void onStop(int) {
  const int saved_errno = errno;
  const bool had_terminal = g_active;
  if (had_terminal) {
    restoreFromSignal(true);
    g_suspended = 1;
  }
  // Stop as the default action would; the handler goes on after SIGCONT (at once
  // in an orphaned process group, which job control signals do not stop).
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  installStopHandler();
  if (had_terminal) {
    g_suspended = 0;
    retakeFromSignal();
  }
  errno = saved_errno;
}

// A stop that no handler saw (SIGSTOP): whoever had the terminal meanwhile may
// have changed it, so it is taken again and repainted.
void onContinue(int) {
  const int saved_errno = errno;
  if (g_active && !g_suspended) {
    restoreFromSignal(false);
    retakeFromSignal();
  }
  errno = saved_errno;
}

void installStopHandler() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onStop;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

void installHandlers() {
  struct sigaction sa {};
  // One ending signal at a time: a second one waits until the terminal is back.
  sigemptyset(&sa.sa_mask);
  for (int sig : kEndSignals) sigaddset(&sa.sa_mask, sig);
  sigaddset(&sa.sa_mask, SIGTSTP);
  sa.sa_handler = onEndSignal;
  for (int sig : kEndSignals) ::sigaction(sig, &sa, nullptr);
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
  // Whoever started the program without job control (SIGTSTP ignored) keeps it so.
  struct sigaction stop {};
  ::sigaction(SIGTSTP, nullptr, &stop);
  g_can_stop = stop.sa_handler != SIG_IGN;
  if (g_can_stop) installStopHandler();
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onContinue;
  ::sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = onResize;
  ::sigaction(SIGWINCH, &sa, nullptr);
}

void removeHandlers() {
  for (int sig : kEndSignals) ::signal(sig, SIG_DFL);
  for (int sig : kFatalSignals) ::signal(sig, SIG_DFL);
  if (g_can_stop) ::signal(SIGTSTP, SIG_DFL);
  for (int sig : {SIGCONT, SIGWINCH}) ::signal(sig, SIG_DFL);
}

termios rawMode(termios t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

int millisecondsUntil(Terminal::TimePoint deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open(std::string& error) {
  if (!::isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return nullptr;
  }
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal(fd, saved));
  g_fd = fd;
  g_saved = saved;
  g_answers.forget();
  g_late_input_len = 0;
  installHandlers();
  terminal->enter();
  // Ask what the terminal can show. The answer is read with the keys that
  // follow it; only a screen that needs it waits for it.
  const TerminalEnvironment env = readTerminalEnvironment();
  CapsReplyParser& query = terminal->query_.emplace();
  readWindowSize(fd, query.caps());
  query.caps().true_colour = env.true_colour;
  terminal->presenter_.setCaps(query.caps());
  const std::string larger =
      env.more_queries_safe
          ? graphicsSizeRequest(query.caps().window_width_px, query.caps().window_height_px)
          : std::string();
  terminal->expectAnswer();
  terminal->writeAll(larger + capsQueryBytes(env.kitty_query_safe, false, env.more_queries_safe));
  terminal->query_due_ =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kCapsQueryTimeoutMs);
  return terminal;
}

Terminal::Terminal(int fd, const termios& saved)
    : fd_(fd), saved_(saved), presenter_(TerminalCaps{}) {}

Terminal::~Terminal() {
  if (g_active) {
    dropUnsent();
    awaitReplies();
    std::string out = presenter_.releaseBytes();
    out += kLeaveAlternate;
    writeAll(out);
    giveBack();
  }
  removeHandlers();
  ::close(g_wake[0]);
  ::close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
  ::close(fd_);
  g_fd = -1;
}

void Terminal::enter() {
  const termios raw = rawMode(saved_);
  ::tcsetattr(fd_, TCSADRAIN, &raw);
  writeAll(kEnterScreen);
  g_active = 1;
}

void Terminal::writeAll(std::string_view bytes) {
  // A failure means the terminal has gone; nothing sensible is left to do.
  sv::writeAll(fd_, bytes.data(), bytes.size());
}

void Terminal::checkResize() {
  if (!g_resized) return;
  g_resized = 0;
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0) return;
  presenter_.resize(ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel);
}

void Terminal::drainWakePipe() {
  char drain[64];
  while (::read(g_wake[0], drain, sizeof drain) > 0) {
  }
  takeLateInput();  // a resume wakes the poll
}

void Terminal::expectAnswer() {
  const HeldSignals held;
  g_answers.expect();
}

void Terminal::giveBack() {
  // The rest of the output goes first, with the signals free to end the program.
  ::tcdrain(fd_);
  const HeldSignals held;  // an ending signal now finds the terminal given back
  takeLastAnswers();
  g_active = 0;
  ::tcsetattr(fd_, TCSADRAIN, &saved_);
}

void Terminal::takeLateInput() {
  std::string late;
  {
    const HeldSignals held;
    late.assign(g_late_input, static_cast<size_t>(g_late_input_len));
    g_late_input_len = 0;
  }
  if (!late.empty()) takeInput(late);
}

const TerminalCaps& Terminal::caps() {
  settleQuery(true);
  return presenter_.caps();
}

void Terminal::takeQueryReplies(std::string_view bytes) {
  query_->feed(bytes);
  takeKeys(query_->takeOtherInput());
  if (query_->done()) settleQuery(false);
}

void Terminal::settleQuery(bool wait) {
  if (!query_) return;
  while (wait && !query_->done() && std::chrono::steady_clock::now() < query_due_) {
    pollfd fds[1] = {{fd_, POLLIN, 0}};
    const int ready = ::poll(fds, 1, millisecondsUntil(query_due_));
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readInput();
    if (!query_) return;  // the answer came with that input
  }
  if (!query_->done() && std::chrono::steady_clock::now() < query_due_) return;
  query_->finish();
  takeKeys(query_->takeOtherInput());
  TerminalCaps caps = query_->caps();
  query_.reset();
  // The window may have changed while the terminal was asked.
  readWindowSize(fd_, caps);
  presenter_.setCaps(caps);
  const std::string leave = leaveGraphicsBytes(caps);
  g_leave_picture_len = std::min(leave.size(), sizeof g_leave_picture);
  std::memcpy(g_leave_picture, leave.data(), g_leave_picture_len);
}

void Terminal::awaitReplies() {
  settleQuery(true);
  const auto limit = std::chrono::steady_clock::now() + kLongestReplyWait;
  while (!pictureArrived()) {
    const auto due = std::min(picture_due_, limit);
    if (std::chrono::steady_clock::now() >= due) break;
    pollfd fds[1] = {{fd_, POLLIN, 0}};
    if (::poll(fds, 1, millisecondsUntil(due)) <= 0) continue;
    if (!(fds[0].revents & POLLIN)) break;  // the terminal has gone: nothing more comes
    readInput();
  }
}

std::optional<Terminal::TimePoint> Terminal::nextDue() {
  // A moment that has passed is settled here, or every wait bounded by it
  // would come back at once, for ever.
  pictureArrived();
  settleQuery(false);
  std::optional<TimePoint> due;
  if (query_) due = query_due_;
  if (picture_in_flight_ && (!due || picture_due_ < *due)) due = picture_due_;
  return due;
}

int Terminal::boundedTimeout(int timeout_ms) {
  if (const auto due = nextDue()) {
    const int left = millisecondsUntil(*due);
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = left;
  }
  return timeout_ms;
}

void Terminal::takeAnswers() {
  if (decoder_.takeStatusReports() > 0) picture_in_flight_ = false;
}

bool Terminal::pictureArrived() {
  takeAnswers();
  if (picture_in_flight_ && std::chrono::steady_clock::now() >= picture_due_) {
    picture_in_flight_ = false;
  }
  return !picture_in_flight_;
}

void Terminal::sendPiece() {
  size_t end = unsent_.size();
  if (!unsent_pauses_.empty()) {
    end = unsent_pauses_.front();
    unsent_pauses_.erase(unsent_pauses_.begin());
    for (size_t& at : unsent_pauses_) at -= end;
  }
  writeAll(std::string_view(unsent_).substr(0, end));
  unsent_.erase(0, end);
  g_transfer_open = unsent_.empty() ? 0 : 1;
  expectAnswer();
  writeAll(kStatusQuery);
  picture_in_flight_ = true;
  // A terminal that does not answer after all holds the pictures up only so
  // long: a generous time for the bytes at 9600 baud.
  picture_due_ = std::chrono::steady_clock::now() + std::chrono::seconds(2) +
                 std::chrono::milliseconds(end * 1000 / kSlowestBytesPerSecond);
}

void Terminal::dropUnsent() {
  if (unsent_.empty()) return;
  unsent_.clear();
  unsent_pauses_.clear();
  writeAll(kKittyEndTransfer);
  g_transfer_open = 0;
}

void Terminal::present(const ScreenModel& model, bool cursor_visible) {
  if (g_resumed) {
    g_resumed = 0;
    // The stop handler ended any transfer left open.
    unsent_.clear();
    unsent_pauses_.clear();
    // The stop took everything of ours off the terminal (the handler wrote the
    // bytes): forget it, so the next frame is painted whole.
    presenter_.releaseBytes();
    g_resized = 1;  // the window may have changed meanwhile
    takeLateInput();
  }
  checkResize();
  const bool graphics = isGraphics(model.mode());
  if (graphics) {
    settleQuery(true);  // a picture needs to know how to show itself
    // While the last picture is on its way, a new one would only pile up in the
    // line: it waits, and what the model shows then goes once the line is free.
    if (!pictureArrived()) return;
    if (!unsent_.empty()) {
      // The frame under way goes on, unless a key that waits may leave the picture.
      if (!decoder_.keyWaiting()) sendPiece();
      return;
    }
  } else {
    dropUnsent();
    if (query_ && query_->done()) settleQuery(false);
  }
  const std::string bytes = presenter_.frame(model, cursor_visible);
  g_picture = presenter_.pictureShown() ? 1 : 0;
  if (bytes.empty()) return;
  if (graphics && presenter_.caps().answered) {
    unsent_ = bytes;
    unsent_pauses_ = presenter_.pauses();
    sendPiece();
  } else {
    writeAll(bytes);
  }
}

void Terminal::readInput() {
  char buf[4096];
  ssize_t n = 0;
  int read_errno = 0;
  {
    // Read only when poll(2) has seen input, so the signals are held for no time.
    const HeldSignals held;
    n = ::read(fd_, buf, sizeof buf);
    read_errno = errno;
    for (ssize_t i = 0; i < n; ++i) g_answers.feed(static_cast<unsigned char>(buf[i]));
  }
  if (n <= 0) {
    // End of input: the terminal is gone, and a program without one cannot go on.
    if (n == 0 || (read_errno != EINTR && read_errno != EAGAIN)) ::raise(SIGHUP);
    return;
  }
  takeInput(std::string_view(buf, static_cast<size_t>(n)));
}

void Terminal::takeInput(std::string_view bytes) {
  // Ctrl-C comes as a byte in raw mode; it is the program's Ctrl-Break and ends it
  // at once, even in the middle of a pause.
  if (bytes.find(kCtrlC) != std::string_view::npos) ::raise(SIGINT);
  if (query_) {
    takeQueryReplies(bytes);
  } else {
    takeKeys(std::string(bytes));
  }
  last_input_ = std::chrono::steady_clock::now();
}

void Terminal::takeKeys(std::string bytes) {
  // The terminal's own suspend key stops the whole process group, and so does this.
  const auto end = std::remove(bytes.begin(), bytes.end(), kCtrlZ);
  if (end != bytes.end() && g_can_stop) ::kill(0, SIGTSTP);
  bytes.erase(end, bytes.end());
  if (bytes.empty()) return;
  checkResize();
  // Under the notice keys go, but the terminal's answers count all the same:
  // a picture waiting for one would wait out its time after the notice.
  if (presenter_.tooSmall()) {
    decoder_.pushDroppingKeys(bytes);
  } else {
    decoder_.push(bytes);
  }
  takeAnswers();
  last_input_ = std::chrono::steady_clock::now();
}

void Terminal::waitInput(int timeout_ms) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  const int ready = ::poll(fds, 2, boundedTimeout(timeout_ms));
  if (ready <= 0) return;
  if (fds[1].revents & POLLIN) drainWakePipe();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readInput();
}

Terminal::TimePoint Terminal::escDue() const {
  return last_input_ + std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs);
}

std::string Terminal::waitKey(const ScreenModel& model) {
  bell_armed_ = true;
  for (;;) {
    if (auto key = decoder_.take()) return *key;
    int timeout_ms = -1;
    if (decoder_.pending()) {
      // Held bytes that may start a sequence: wait a moment for the rest.
      timeout_ms = millisecondsUntil(escDue());
      if (timeout_ms == 0) {
        auto key = decoder_.expire();
        takeAnswers();
        if (key) return *key;
        continue;
      }
    }
    present(model, true);
    waitInput(timeout_ms);
    settleQuery(false);
  }
}

std::string Terminal::pollKey(const ScreenModel& model) {
  bell_armed_ = true;
  present(model, true);
  for (;;) {
    pollfd fds[1] = {{fd_, POLLIN, 0}};
    if (::poll(fds, 1, 0) <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) break;
    readInput();
  }
  // The program polls to see what is pressed now: a backlog of a held key
  // would keep the key after it waiting for a poll each.
  for (;;) {
    if (auto key = decoder_.takeNewest()) return *key;
    if (!decoder_.pending() || std::chrono::steady_clock::now() < escDue()) return {};
    auto key = decoder_.expire();
    takeAnswers();
    if (key) return *key;
  }
}

void Terminal::sleepUntil(TimePoint deadline, const ScreenModel& model) {
  present(model, false);
  for (;;) {
    // Wake for the answer to the last picture too: the model's page then goes at once.
    const bool waiting_picture = picture_in_flight_;
    TimePoint wake = deadline;
    if (const auto due = nextDue(); due && *due < wake) wake = *due;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // Unless the wait for the picture has just ended: then the page goes first.
    if (!waiting_picture || picture_in_flight_) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::max(wake - now, std::chrono::steady_clock::duration::zero()))
                          .count();
      const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      pollfd fds[2] = {{fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
      const int ready = ::ppoll(fds, 2, &ts, nullptr);
      if (ready > 0 && (fds[1].revents & POLLIN)) drainWakePipe();
      if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readInput();
      settleQuery(false);
    }
    if (g_resized || g_resumed || (waiting_picture && pictureArrived())) present(model, false);
  }
}

void Terminal::bell() {
  if (!bell_armed_) return;
  bell_armed_ = false;
  writeAll("\a");
}

void Terminal::handOver() {
  dropUnsent();
  awaitReplies();
  std::string out = presenter_.releaseBytes();
  out += kLeaveAlternate;
  writeAll(out);
  g_picture = 0;
  giveBack();
  takeLateInput();  // keys typed meanwhile are the program's when it takes the terminal back
}

void Terminal::takeBack() {
  enter();
  presenter_.invalidate();
  picture_in_flight_ = false;
  unsent_.clear();
  unsent_pauses_.clear();
  g_resized = 1;  // the window may have changed meanwhile
}

void Terminal::setShellChild(pid_t pid) {
  g_child = pid;
}

}  // namespace sv
