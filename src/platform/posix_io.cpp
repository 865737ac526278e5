#include "platform/posix_io.h"

#include <unistd.h>

#include <cerrno>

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

}  // namespace sv
