#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/records.h"
#include "driver/driver_file_format.h"

namespace {

// A name that the writer's plain line gives back unchanged.
bool keptByALine(const std::string& name) {
  if (!name.empty() && (name.front() == ' ' || name.front() == '"')) return false;
  return name.find_first_of(std::string_view("\r\n\t,\x1a", 5)) == std::string::npos;
}

}  // namespace

// Any bytes read without a crash; when the name fits on a plain line, a file
// read completely is saved as one that reads back the same name, and saves again
// as the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const sv::DriverFileFields fields = sv::readDriverFile(bytes);
  if (fields.count < 0 || fields.count > 4) std::abort();
  if ((fields.count == 4) != (fields.error == 0)) std::abort();
  if (fields.count != 4) return 0;

  sv::DriverRecord record;
  record.name = fields.name;
  record.fs = fields.fs;
  record.qts = fields.qts;
  record.vas = fields.vas;
  const std::string saved = sv::writeDriverFile(record);
  const sv::DriverFileFields again = sv::readDriverFile(saved);
  // A name with a comma or a line end in it was quoted by another program; the
  // file holds names as they are, so such a name reads differently.
  if (!keptByALine(fields.name)) return 0;
  if (again.count != 4 || again.error != 0 || again.name != fields.name) std::abort();

  sv::DriverRecord reloaded;
  reloaded.name = record.name;
  reloaded.fs = again.fs;
  reloaded.qts = again.qts;
  reloaded.vas = again.vas;
  if (sv::writeDriverFile(reloaded) != saved) std::abort();
  return 0;
}
