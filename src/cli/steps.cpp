#include "cli/steps.h"

#include "core/errors.h"

namespace sv::cli {

std::string errorReport(int code) {
  // The code line ends in a blank, so the advice follows it on the same line.
  return errorCodeLine(code) + errorAdvice(code);
}

}  // namespace sv::cli
