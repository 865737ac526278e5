#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings_file.h"
#include "platform/program_error.h"

namespace {

bool writable(const std::string& text) {
  return text.find_first_of("\"\r\n\x1A") == std::string::npos;
}

bool same(const sv::Settings& a, const sv::Settings& b) {
  return a.displayType == b.displayType && a.textColor == b.textColor &&
         a.backgroundColor == b.backgroundColor && a.graphColor == b.graphColor &&
         a.graphBackground == b.graphBackground && a.plotColor == b.plotColor &&
         a.plotResolution == b.plotResolution && a.driverPath == b.driverPath;
}

}  // namespace

// Any file reads without a crash and fails only as a short file or a number
// too large; settings that were read completely are written and read back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sv::Settings settings;
  try {
    sv::readSettingsFields(text, settings);
  } catch (const sv::ProgramError& e) {
    if (e.code != sv::err::kInputPastEnd && e.code != sv::err::kOverflow) std::abort();
    return 0;
  }
  if (!writable(settings.displayType) || !writable(settings.driverPath)) return 0;
  std::string file;
  for (const std::string& line : sv::settingsFileLines(settings)) file += line + "\r\n";
  sv::Settings again;
  sv::readSettingsFields(file, again);
  if (!same(settings, again)) std::abort();
  return 0;
}
