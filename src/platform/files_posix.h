#pragma once

#include "platform/platform.h"

namespace sv {

// The host's files: driver files, the settings file, directory listings.
class PosixFiles : public Files {
 public:
  std::string readFile(const std::string& path) override;
  std::unique_ptr<FileWriter> replaceFile(const std::string& path) override;
  std::vector<DirEntry> list(const std::string& directory, const std::string& pattern) override;
  std::uint64_t freeBytes(const std::string& directory) override;
};

}  // namespace sv
