#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace sv {

// The machine as this process finds it: the controlling terminal, the host's
// files, the spool file, the login shell. Restores the terminal when destroyed.
class RealPlatform {
 public:
  virtual ~RealPlatform() = default;
  // Null with a reason in `error` when there is no terminal to run in.
  static std::unique_ptr<RealPlatform> open(std::string& error);
  virtual Platform& platform() = 0;
};

}  // namespace sv
