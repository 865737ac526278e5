#pragma once

#include <string>

#include "platform/platform.h"

namespace sv {

// The printer: every report line is appended with CR LF to a spool file.
class SpoolPrinter : public Printer {
 public:
  explicit SpoolPrinter(std::string spool_path = "SONAVENT.PRN") : path_(std::move(spool_path)) {}
  void printLine(const std::string& line) override;

 private:
  std::string path_;
};

}  // namespace sv
