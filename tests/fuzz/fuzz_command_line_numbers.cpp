#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/values.h"

// Any text given for a number option is taken within the option's range or
// refused as a misuse; nothing else can happen.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const sv::cli::NumberRule kRules[] = {
      {0.01f, 999.0f, sv::cli::Unit::None},
      {0.01f, 999.0f, sv::cli::Unit::CubicFeet},
      {0.5f, 12.0f, sv::cli::Unit::Inches},
      {0.0f, 1000000.0f, sv::cli::Unit::CubicFeet, false},
  };
  const sv::cli::NumberRule& rule = kRules[data[0] % 4];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const double value = sv::cli::readNumber("--x", text, rule);
    if (!(rule.minimum <= value && value <= rule.maximum)) std::abort();
  } catch (const sv::cli::UsageError&) {
  }
  try {
    const std::int16_t value = sv::cli::readInteger("--x", text, 1, 20);
    if (value < 1 || value > 20) std::abort();
  } catch (const sv::cli::UsageError&) {
  }
  return 0;
}
