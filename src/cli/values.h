#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Numbers given on the command line, read as the same text typed at the
// screen's prompt would be: the program's conversion, single precision where
// the prompt holds it, the prompt's range. Unlike the prompt, which asks again,
// a value it would not take is a misuse of the command.

namespace sv::cli {

// Ends the command with status 2; the message is one line naming the option.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the figure is in, and what other unit a suffix may give it in.
enum class Unit {
  None,
  Hertz,
  Ohms,
  Watts,
  CubicFeet,  // or litres with a trailing L
  Inches,     // or centimetres with a trailing cm
};

struct NumberRule {
  float minimum = 0;
  float maximum = 0;
  Unit unit = Unit::None;
  // The prompt holds its entry in single precision; a value read where no
  // prompt asks keeps double precision.
  bool single = true;
};

// The value of `option` (for example "--vas") given as `text`, in the rule's unit.
double readNumber(const std::string& option, const std::string& text, const NumberRule& rule);

// A whole number read as the integer prompt reads it: digits only, 16 bits, the range.
std::int16_t readInteger(const std::string& option, const std::string& text, std::int16_t minimum,
                         std::int16_t maximum);

// The cubic feet of a volume in litres exactly as --vas 70L reads 70 litres.
double cubicFeetOfLitres(double litres);

// A single-precision value as its shortest decimal: "-36.5", "3000".
std::string singleText(float value);

// The accepted range as the messages and the help show it: "1 to 999 hertz".
std::string rangeText(const NumberRule& rule);

// Centimetres as the command line reads them.
double centimetresToInches(double centimetres);
double inchesToCentimetres(double inches);

// A figure in the other unit of --metric and of the JSON keys: litres as the
// volume conversion gives them, centimetres; empty when it is empty (or beyond
// what the conversion holds).
std::optional<double> inLitres(const std::optional<double>& cubic_feet);
std::optional<double> inCentimetres(const std::optional<double>& inches);
// Millimetres, for the cone's excursion.
std::optional<double> inMillimetres(const std::optional<double>& inches);

// Whether text ends in suffix (given in lower case), whatever the case of its letters.
bool endsWithNoCase(const std::string& text, std::string_view suffix);

// A value that single precision holds exactly, as the double nearest to its
// shortest single-precision decimal (0.35f gives 0.35); any other unchanged.
double asEntered(double value);

// The same for a value that may echo an entry in cubic feet or inches: when
// single precision holds it, the shortest litres or centimetres that the
// command line reads as that entry (--vas 70L gives 70, not 69.99999237); any
// other as above.
std::optional<double> enteredLitres(const std::optional<double>& cubic_feet);
std::optional<double> enteredCentimetres(const std::optional<double>& inches);

}  // namespace sv::cli
