#pragma once

#include "platform/program_error.h"

namespace sv::test {

// The code of the ProgramError that the operation throws, 0 when it throws none.
int codeOf(const auto& operation) {
  try {
    operation();
  } catch (const ProgramError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace sv::test
