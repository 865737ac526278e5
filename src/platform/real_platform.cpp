#include "platform/real_platform.h"

namespace sv {

std::unique_ptr<RealPlatform> RealPlatform::open(std::string& error) {
  error = "the terminal front end is not built yet";
  return nullptr;
}

}  // namespace sv
