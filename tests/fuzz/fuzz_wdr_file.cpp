#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/wdr_file.h"

namespace {

// Texts a line of the format holds back: the reader's lines are short.
bool shortTexts(const sv::cli::RichDriver& d) {
  return d.brand.size() < 150 && d.model.size() < 150 && d.comment.size() < 150;
}

}  // namespace

// Any bytes read without a crash; a file read without a problem is written as
// one that reads back every stated figure exactly, and writes again the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)sv::cli::isWdrText(bytes);
  const sv::cli::WdrRead first = sv::cli::readWdr(bytes);
  if (!first.problems.empty() || !shortTexts(first.driver)) return 0;
  const std::string written = sv::cli::writeWdr(first.driver);
  const sv::cli::WdrRead second = sv::cli::readWdr(written);
  if (!second.problems.empty()) std::abort();
  for (std::size_t i = 0; i < sv::model::kQuantities; ++i) {
    if (first.driver.sheet.figures[i].value != second.driver.sheet.figures[i].value) std::abort();
  }
  const std::string again = sv::cli::writeWdr(second.driver);
  const sv::cli::WdrRead third = sv::cli::readWdr(again);
  if (!third.problems.empty() || sv::cli::writeWdr(third.driver) != again) std::abort();
  return 0;
}
