#include "platform/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/posix_io.h"

namespace sv {

namespace {

// "dir/name": the directory part ("." when there is none) and the name.
std::string directoryOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

std::string nameOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

std::string joined(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory == ".") return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file is 53 while its directory exists, 76 when the path to it is gone.
int missingCode(const std::string& host) {
  return isDirectory(directoryOf(host)) ? err::kFileNotFound : err::kPathNotFound;
}

[[noreturn]] void fail(int errno_value) {
  throw ProgramError{fileErrorCode(errno_value)};
}

// The host's path for a path handed over by the program; names no file may have
// (a NUL byte, a wildcard, nothing left after the drive) are bad file names.
std::string checkedHostPath(const std::string& path, bool empty_is_here = false) {
  std::string program = hostPath(path);
  if (program.empty() && empty_is_here) program = ".";
  if (program.empty() || program.find('\0') != std::string::npos || hasWildcard(program)) {
    throw ProgramError{err::kBadFileName};
  }
  return hostName(program);
}

// The name under which the file exists: the exact one, or else the first one
// (in byte order) that differs from it only in case, or else the exact one.
std::string existingName(const std::string& host) {
  struct stat st {};
  if (::lstat(host.c_str(), &st) == 0 || errno != ENOENT) return host;
  DIR* dir = ::opendir(directoryOf(host).c_str());
  if (dir == nullptr) return host;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  const std::optional<std::string> found = nameDifferingInCase(nameOf(host), names);
  if (!found) return host;
  const std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? *found : host.substr(0, slash + 1) + *found;
}

class PosixWriter : public FileWriter {
 public:
  PosixWriter(int fd, std::string temp_path, std::string target_path)
      : fd_(fd), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {}

  PosixWriter(const PosixWriter&) = delete;
  PosixWriter& operator=(const PosixWriter&) = delete;

  ~PosixWriter() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_path_.c_str());
  }

  // After a failed write the file is incomplete: every later write fails the same way.
  void write(const std::string& bytes) override {
    if (failed_code_ != 0) throw ProgramError{failed_code_};
    if (const int failure = writeAll(fd_, bytes.data(), bytes.size())) failWith(failure);
  }

  void commit() override {
    if (failed_code_ != 0) throw ProgramError{failed_code_};
    if (committed_) return;
    if (::fsync(fd_) != 0) failWith(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) failWith(errno);
    if (::rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
      failWith(errno == ENOENT ? ENOTDIR : errno);
    }
    committed_ = true;
    // The rename itself reaches the disk with the directory.
    const int dir = ::open(directoryOf(target_path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }

 private:
  [[noreturn]] void failWith(int errno_value) {
    failed_code_ = fileErrorCode(errno_value);
    throw ProgramError{failed_code_};
  }

  int fd_;
  std::string temp_path_;
  std::string target_path_;
  int failed_code_ = 0;
  bool committed_ = false;
};

}  // namespace

int fileErrorCode(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::kDiskFull;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return err::kBadFileName;
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
      return err::kPathFileAccessError;
    case ENOMEM:
      return err::kOutOfMemory;
    case ENXIO:
    case ENODEV:
      return err::kDeviceUnavailable;
    case ENOMEDIUM:
      return err::kDiskNotReady;
    case EIO:
    default:
      return err::kDeviceIoError;
  }
}

std::string hostPath(const std::string& path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? path.substr(2) : path;
}

std::string PosixFiles::readFile(const std::string& path, std::size_t max_bytes) {
  const std::string host = checkedHostPath(path);
  // Non-blocking, so that a FIFO under a driver file's name cannot hang the open.
  const int fd = ::open(existingName(host).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) throw ProgramError{missingCode(host)};
    fail(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) throw ProgramError{err::kPathFileAccessError};
  std::string bytes;
  char buffer[8192];
  while (bytes.size() < max_bytes) {
    const std::size_t wanted = std::min(sizeof buffer, max_bytes - bytes.size());
    const ssize_t n = ::read(fd, buffer, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::unique_ptr<FileWriter> PosixFiles::replaceFile(const std::string& path) {
  std::string target = existingName(checkedHostPath(path));
  struct stat st {};
  // A link stays a link: the file it points to is the one replaced.
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  mode_t mode = 0;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw ProgramError{err::kPathFileAccessError};
    // A write-protected file stays protected, although its directory would allow the rename.
    if (::access(target.c_str(), W_OK) != 0) fail(errno);
    mode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    if (!isDirectory(directoryOf(target))) throw ProgramError{err::kPathNotFound};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  } else {
    fail(errno);
  }
  // A name the file system cannot hold fails here, not at the final rename.
  const long name_max = ::pathconf(directoryOf(target).c_str(), _PC_NAME_MAX);
  if (name_max > 0 && nameOf(target).size() > static_cast<std::size_t>(name_max)) {
    throw ProgramError{err::kBadFileName};
  }
  std::string temp = joined(directoryOf(target), ".sonavent-XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw ProgramError{err::kPathNotFound};
    fail(errno);
  }
  ::fchmod(fd, mode);
  return std::make_unique<PosixWriter>(fd, std::move(temp), std::move(target));
}

std::vector<DirEntry> PosixFiles::list(const std::string& directory, const std::string& pattern) {
  const std::string host = checkedHostPath(directory, true);
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT) throw ProgramError{err::kPathNotFound};
    fail(errno);
  }
  std::vector<HostEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    HostEntry found{entry->d_name, entry->d_type == DT_DIR};
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      found.directory = isDirectory(joined(host, found.name));
    }
    entries.push_back(std::move(found));
  }
  const int read_errno = errno;
  ::closedir(dir);
  if (read_errno != 0) fail(read_errno);
  return listedEntries(entries, pattern);
}

std::uint64_t PosixFiles::freeBytes(const std::string& directory) {
  const std::string host = checkedHostPath(directory, true);
  struct statvfs vfs {};
  if (::statvfs(host.c_str(), &vfs) != 0) {
    if (errno == ENOENT) throw ProgramError{err::kPathNotFound};
    fail(errno);
  }
  return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

}  // namespace sv
