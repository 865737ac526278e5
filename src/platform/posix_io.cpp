#include "platform/posix_io.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/terminal_answers.h"

namespace sv {

int writeAll(int fd, const void* data, std::size_t size, std::size_t* written) {
  const int saved_errno = errno;
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  int failure = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written) *written = done;
  errno = saved_errno;
  return failure;
}

namespace {

long millisecondsSince(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

void awaitLastAnswers(int fd, TerminalAnswers& answers, int wait_ms, char* kept,
                      std::size_t kept_size, volatile sig_atomic_t* kept_len) {
  if (answers.due() == 0) return;
  const int saved_errno = errno;
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    const long waited_ms = millisecondsSince(start);
    if (waited_ms >= wait_ms) break;
    pollfd fds[1] = {{fd, POLLIN, 0}};
    const int ready = ::poll(fds, 1, static_cast<int>(wait_ms - waited_ms));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(fds[0].revents & POLLIN)) break;
    unsigned char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answers.feed(byte);
    if (kept_len && static_cast<std::size_t>(*kept_len) < kept_size) {
      kept[*kept_len] = static_cast<char>(byte);
      *kept_len = *kept_len + 1;
    }
    if (answers.due() == 0) {
      errno = saved_errno;
      return;
    }
  }
  ::tcflush(fd, TCIFLUSH);
  answers.forget();
  errno = saved_errno;
}

}  // namespace sv
