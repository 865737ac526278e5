#pragma once

#include <csignal>
#include <cstddef>

// Small helpers on file descriptors, shared by the POSIX devices.

namespace sv {

class TerminalAnswers;

// Writes all `size` bytes, going on after interruptions and partial writes.
// Returns 0 when everything went, else the errno of the failure (ENOSPC for a
// write that took nothing). `written` gets the number of bytes that did go.
// Async-signal-safe: it calls write(2) only and leaves errno as it found it.
int writeAll(int fd, const void* data, std::size_t size, std::size_t* written = nullptr);

// Reads the terminal `fd` a byte at a time until `answers` has nothing due, so
// that what is typed after the last answer stays unread, for wait_ms at most; a
// hang-up ends the wait at once. Given up, the input not read yet is flushed
// (with what is on its way of an answer) and nothing counts as due any more.
// Each byte read is kept in `kept` (kept_size bytes) after the *kept_len held.
// Async-signal-safe: clock_gettime(2), poll(2), read(2) and tcflush(3) only.
void awaitLastAnswers(int fd, TerminalAnswers& answers, int wait_ms, char* kept = nullptr,
                      std::size_t kept_size = 0, volatile sig_atomic_t* kept_len = nullptr);

// The signals that end the process and can be caught: whoever changed the
// terminal's settings puts them back on each (Ctrl-C, kill, hang-up, Ctrl-\).
inline constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Faults, which end the process as well.
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

}  // namespace sv
