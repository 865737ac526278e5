#include "design/driver_entry.h"

#include <string>

#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"

namespace sv {

namespace {

// The mask with its number field blanked, for a figure that was not computed.
std::string blankField(std::string_view mask) {
  std::string row(mask);
  size_t start = row.find('#');
  if (start == std::string::npos) return row;
  if (start > 0 && row[start - 1] == '+') --start;
  for (size_t i = start; i < row.size() && (row[i] == '#' || row[i] == '.' || row[i] == '+'); ++i) {
    row[i] = ' ';
  }
  return row;
}

}  // namespace

void enterDriverData(Program& program) {
  DriverRecord& driver = program.driver;
  driver.name = promptDriverName(program, driver.name, 23);
  promptField(program, "Enter Qts value", driver.qts, 0.01f, 999.0f);
  promptField(program, "Enter Vas value", driver.vas, 0.01f, 999.0f);
  promptField(program, "Enter free air resonance", driver.fs, 1.0f, 999.0f);
}

void printFigure(Program& program, std::string_view mask, const std::optional<double>& value,
                 std::string_view remark) {
  step(program, [&] {
    const std::string row =
        (value ? formatMask(mask, *value) : blankField(mask)) + std::string(remark);
    printLine(program, row);
  });
}

void printDriverFigures(Program& program) {
  const DriverRecord& driver = program.driver;
  printFigure(program, " Qts                   =  ##.###", driver.qts);
  printFigure(program, " Vas                   =  ##.### cubic feet", driver.vas);
  printFigure(program, " Free air resonance    =  ##.### hertz", driver.fs);
}

}  // namespace sv
