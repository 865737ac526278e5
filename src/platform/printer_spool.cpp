#include "platform/printer_spool.h"

// First cut: the printer never answers.

namespace sv {

void SpoolPrinter::printLine(const std::string&) { throw ProgramError{err::kDeviceTimeout}; }

}  // namespace sv
