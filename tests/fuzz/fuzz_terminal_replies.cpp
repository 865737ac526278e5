#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal_caps.h"

// Any bytes from the terminal, cut anywhere, read without a crash: the sizes
// taken are ones a font can have, and no byte of input is invented.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sv::CapsReplyParser parser;
  // The first byte sets where the reads are cut.
  const size_t step = size ? 1 + data[0] % 16 : 1;
  size_t handed_over = 0;
  for (size_t at = 0; at < bytes.size(); at += step) {
    parser.feed(bytes.substr(at, step));
    if (at % 3 == 0) handed_over += parser.takeOtherInput().size();
  }
  parser.finish();
  const sv::TerminalCaps& caps = parser.caps();
  const bool no_cell = caps.cell_width_px == 0 && caps.cell_height_px == 0;
  if (!no_cell && !sv::saneCellSize(caps.cell_width_px, caps.cell_height_px)) std::abort();
  if (handed_over + parser.otherInput().size() > size) std::abort();
  if (caps.colour_registers < 0 || caps.graphics_width_px < 0 || caps.graphics_height_px < 0)
    std::abort();
  if (!parser.done()) std::abort();
  return 0;
}
