#pragma once

#include <cstddef>

// Small helpers on file descriptors, shared by the POSIX devices.

namespace sv {

// Writes all `size` bytes, going on after interruptions and partial writes.
// Returns 0 when everything went, else the errno of the failure (ENOSPC for a
// write that took nothing). `written` gets the number of bytes that did go.
// Async-signal-safe: it calls write(2) only and leaves errno as it found it.
int writeAll(int fd, const void* data, std::size_t size, std::size_t* written = nullptr);

}  // namespace sv
