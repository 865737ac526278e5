#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

// Runs a body in a forked child and tells how much memory it took, for checks
// that a reader's memory stays bounded (sizes, never times).

namespace sv::test {

struct ChildRun {
  bool ok = false;    // the body returned true and the child ended normally
  long grown_kb = 0;  // the child's peak resident memory beyond the parent's now
};

inline long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

inline ChildRun runInChild(const std::function<bool()>& body) {
  const long before = residentKilobytes();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ChildRun run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.grown_kb = usage.ru_maxrss - before;
  return run;
}

}  // namespace sv::test
