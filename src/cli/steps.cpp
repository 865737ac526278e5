#include "cli/steps.h"

#include "core/errors.h"

namespace sv::cli {

std::string errorReport(int code) {
  // The code line ends in a blank, so the advice follows it on the same line.
  std::string line = errorCodeLine(code) + errorAdvice(code);
  if (line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace sv::cli
