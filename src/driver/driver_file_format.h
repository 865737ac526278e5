#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The driver file: four lines (name, Fs, Qts, Vas), each ended by CR LF, the
// numbers in the plain format with 16 significant digits.

namespace sv {

struct DriverRecord;

// The four lines of a driver file for the record's name, fs, qts and vas,
// without their line ends; a save writes them one at a time.
std::array<std::string, 4> driverFileLines(const DriverRecord& driver);
// The whole file: the four lines in order, each with its CR LF.
std::string writeDriverFile(const DriverRecord& driver);

// What a read of a driver file found. The first `count` fields, in the order
// name, fs, qts, vas, were read; `error` is the code that stopped the read
// before the fourth field (0 when all four were read).
struct DriverFileFields {
  std::string name;
  double fs = 0;
  double qts = 0;
  double vas = 0;
  int count = 0;
  int error = 0;
};

// The bytes of a driver file that the reader looks at. A file the program writes
// is a few hundred bytes; what lies beyond this is of no use to the format, and
// reads as beyond the end of the file.
inline constexpr std::size_t kDriverFileUsableBytes = 64 * 1024;

// Reads the four fields from the bytes of a file. Never fails: an end of file
// before a field begins gives error 62, a number too large for a double 6.
DriverFileFields readDriverFile(std::string_view bytes);

}  // namespace sv
