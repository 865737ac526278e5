#include "platform/files_posix.h"

// First cut: no file access yet.

namespace sv {

std::string PosixFiles::readFile(const std::string&) { throw ProgramError{err::kFileNotFound}; }
std::unique_ptr<FileWriter> PosixFiles::replaceFile(const std::string&) {
  throw ProgramError{err::kPathFileAccessError};
}
std::vector<DirEntry> PosixFiles::list(const std::string&, const std::string&) {
  throw ProgramError{err::kFileNotFound};
}
std::uint64_t PosixFiles::freeBytes(const std::string&) { return 0; }

}  // namespace sv
