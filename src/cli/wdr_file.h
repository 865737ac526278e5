#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/driver_sheet.h"

// The INI-style text driver files (.wdr) that other design programs and the web
// simulators keep their drivers in: one [Driver] section of Key=value lines,
// every figure a plain number in SI units (metres, kilograms, cubic metres,
// henries), 0 for a figure not known.

namespace sv::cli {

// A driver as such a file holds it: names in UTF-8, the figures as stated.
struct RichDriver {
  std::string brand, model, comment;
  model::DriverSheet sheet;
  std::array<int, model::kQuantities> line{};  // where each figure was read (0: nowhere)
};

// Whether the bytes are such a file rather than a four-line .DRI, whatever the
// file's name: a [section] first, or Key=value on both of the first two lines.
bool isWdrText(std::string_view bytes);

// What a read found: the driver, or each thing wrong with the file (empty when
// it was read), each naming its line and key: "line 12 (Fs): -30 is below 0".
struct WdrRead {
  RichDriver driver;
  std::vector<std::string> problems;
};
WdrRead readWdr(std::string_view bytes);

// The file for a driver: CR LF line ends, the stated figures with every digit
// that reads them back the same, 0 for what is derived or not known (a reader
// derives it again).
std::string writeWdr(const RichDriver& driver);

// Half a unit of the last digit of a number's text, relative to the number:
// "0.33" gives 0.005 / 0.33; 0 for a zero.
double statedRounding(std::string_view text, double value);

// The litres of a volume in cubic metres, to 12 digits: 0.07 is 70, not
// 70.00000000000001, and converts to cubic feet as --vas 70L does.
double litresOf(double cubic_metres);

// The driver's name as one text: the brand and the model.
std::string fullName(const RichDriver& driver);

}  // namespace sv::cli
