#include <cstdint>
#include <cstring>
#include <string>

#include "core/number_format.h"

// Any text converts without a crash, and every converted value formats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = sv::textToNumber(text);
  (void)sv::formatPlain(value);
  (void)sv::formatPlain(value, 4);
  (void)sv::formatPlainSingle(static_cast<float>(value));
  // The text itself as a mask with the value in its fields.
  if (size < 200) (void)sv::formatMask(text, {value, -value});
  return 0;
}
