#include "driver/driver_files.h"

#include <optional>
#include <utility>

#include "core/file_save.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "core/records.h"
#include "driver/driver_file_format.h"

namespace sv {

namespace {

constexpr const char* kPattern = "*.DRI";
constexpr const char* kExtension = ".DRI";
constexpr char kSeparator = '/';
constexpr int kEntryWidth = 18;
constexpr int kLastColumn = 80;

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Base name in 8 columns, extension with its dot in 4, then the directory mark.
// A longer host name takes as many whole entry widths as it needs, so the
// columns of the listing stay in line.
std::string listingEntry(const DirEntry& entry) {
  const std::size_t dot = entry.name.rfind('.');
  const std::string base = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot);
  std::string text =
      padded(base, 8) + padded(extension, 4) + (entry.directory ? "<DIR> " : "      ");
  const std::size_t slots = (text.size() + kEntryWidth - 1) / kEntryWidth;
  return padded(std::move(text), slots * kEntryWidth);
}

// driverPath + "*.DRI" as a directory and a pattern: what stands after the last
// separator (or after the drive) belongs to the pattern, as on the old system.
std::pair<std::string, std::string> listingTarget(const std::string& driverPath) {
  const std::string full = driverPath + kPattern;
  std::size_t split = full.rfind(kSeparator);
  if (split != std::string::npos) {
    ++split;
  } else {
    split = full.size() >= 2 && full[1] == ':' ? 2 : 0;
  }
  return {full.substr(0, split), full.substr(split)};
}

// The entries matching the pattern, then the free space of the disk.
void listDriverFiles(Program& program) {
  ScreenModel& screen = program.screen();
  Files& files = program.platform.files;
  const auto [directory, pattern] = listingTarget(program.settings.driverPath);
  screen.newline();
  const std::vector<DirEntry> entries = files.list(directory, pattern);
  if (entries.empty()) throw ProgramError{err::kFileNotFound};
  const double free_bytes = static_cast<double>(files.freeBytes(directory));
  for (const DirEntry& entry : entries) {
    const std::string text = listingEntry(entry);
    const int width = static_cast<int>(text.size());
    if (screen.col() > 1 && screen.col() + width - 1 >= kLastColumn) screen.newline();
    screen.print(text);
  }
  screen.newline();
  screen.print(formatPlain(free_bytes) + "Bytes free");
  screen.newline();
}

// The full name of the driver file chosen, after any changes of directory;
// nothing when the entry was empty.
std::optional<std::string> chooseFullName(Program& program, const std::string& fileOperation) {
  for (;;) {
    const std::string entry = chooseDriverFile(program, fileOperation);
    if (entry.empty()) return std::nullopt;
    if (!looksLikeDirectory(entry)) return program.settings.driverPath + entry + kExtension;
    program.settings.driverPath = entry;
  }
}

}  // namespace

bool looksLikeDirectory(const std::string& entry) {
  if (entry.empty()) return false;
  const bool starts = (entry.size() >= 2 && entry[1] == ':') || entry.front() == kSeparator;
  const bool ends = entry.back() == kSeparator || entry.back() == ':';
  return starts && ends;
}

std::string chooseDriverFile(Program& program, const std::string& fileOperation) {
  clearScreen(program);
  endLines(program, 1);
  printLine(program, "These are the driver files available on:");
  printLine(program, program.settings.driverPath + kPattern);
  endLines(program, 1);
  step(program, [&] { listDriverFiles(program); });
  endLines(program, 3);
  printLine(program, "Enter filename you wish to " + fileOperation + " (no ext.)");
  return entryText(readLine(program));
}

void loadDriverFile(Program& program) {
  const std::optional<std::string> path = chooseFullName(program, "LOAD");
  if (!path) return;
  // What the format can use is read at the open; the fields are then read from memory.
  std::optional<std::string> bytes;
  step(program, [&] { bytes = program.platform.files.readFile(*path, kDriverFileUsableBytes); });
  step(program, [&] {
    if (!bytes) throw ProgramError{err::kBadFileNumber};
    const DriverFileFields fields = readDriverFile(*bytes);
    DriverRecord& driver = program.driver;
    if (fields.count >= 1) driver.name = fields.name;
    if (fields.count >= 2) driver.fs = fields.fs;
    if (fields.count >= 3) driver.qts = fields.qts;
    if (fields.count >= 4) driver.vas = fields.vas;
    if (fields.error != 0) throw ProgramError{fields.error};
  });
}

void saveDriverFile(Program& program) {
  const std::optional<std::string> path = chooseFullName(program, "SAVE");
  if (!path) return;
  endLines(program, 1);
  printLine(program, "Saving driver data to disk . . .");
  saveLines(program, *path, driverFileLines(program.driver));
}

}  // namespace sv
