#pragma once

#include <CLI/CLI.hpp>
#include <istream>
#include <string>
#include <vector>

#include "cli/wdr_file.h"
#include "core/records.h"
#include "platform/platform.h"

namespace sv::cli {

// A driver: a driver file, or --fs, --qts and --vas (which override the file's), and a name.
struct DriverOptions {
  std::string file;
  std::string fs, qts, vas, name;
  CLI::Option* fs_option = nullptr;
  CLI::Option* qts_option = nullptr;
  CLI::Option* vas_option = nullptr;
  CLI::Option* name_option = nullptr;
};

void addDriverOptions(CLI::App& command, DriverOptions& options);

// Where "--driver -" reads from (none: an empty file) for the commands run next.
void useStandardInput(std::istream* in);

// A file that cannot be read or written: what happened in words (one entry for
// each bad field of a driver file), and the program's code for it (0 for what
// only the command line refuses).
struct FileFailure {
  std::string file;
  int code = 0;
  std::vector<std::string> problems;  // empty: the words of the code alone
};

// The messages of a failure, one line each: "WOOFER.DRI: no such file [AN
// ERROR HAS OCCURRED- THE ERROR CODE= 53 DATA FILE(S) NOT FOUND]".
std::vector<std::string> failureLines(const FileFailure& failure);

// The driver as the design screens take it: each value typed (within the
// prompt's range) or, when not given, the file's value as the prompt's default
// (single precision, and not 0); the name in code page 437, as the file holds
// it, from --name's UTF-8. Unlike the screens, the command line reads a file
// with LF line ends as one with CR LF, and refuses a file that is empty, binary,
// cut short or holds a value beyond the prompt's range. Throws UsageError or
// FileFailure.
// A .wdr file gives the screens' figures from its own (Vas in cubic metres
// converted as --vas in litres is), and `rich`, when given, everything it holds
// with what follows from it; its contradictions are told as warnings.
DriverRecord readDriver(const DriverOptions& options, Files& files, RichDriver* rich = nullptr);

// A driver file of either kind, told apart by what it holds: the figures it
// states (a .DRI states Fs, Qts and Vas) before any is derived, and the
// screens' record of it (the name in code page 437, Vas in cubic feet, 0 for a
// figure it has not). Throws FileFailure.
struct LoadedDriver {
  bool wdr = false;
  RichDriver rich;
  DriverRecord record;
};
LoadedDriver loadDriverFile(const std::string& path, Files& files);

// Where warnings go ("sonavent: FILE: warning: ..."), each told once; none: nowhere.
void useWarnings(std::ostream* err);
void warn(const std::string& file, const std::string& text);

// A file as messages name it: "standard input" for -.
std::string shownFile(const std::string& path);

}  // namespace sv::cli
