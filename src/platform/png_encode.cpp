#include "platform/png_encode.h"

// First cut: no encoder yet.

namespace sv {

std::string encodePng(const std::vector<std::uint8_t>&, int, int) { return {}; }

}  // namespace sv
