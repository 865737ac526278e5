#include "cli/values.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <functional>

#include "core/number_format.h"
#include "platform/program_error.h"
#include "utilities/volume_units.h"

namespace sv::cli {

namespace {

constexpr double kCentimetresPerInch = 2.54;  // by definition
constexpr double kMillimetresPerInch = 25.4;  // by definition

const char* unitName(Unit unit) {
  switch (unit) {
    case Unit::Hertz:
      return " hertz";
    case Unit::Ohms:
      return " ohms";
    case Unit::Watts:
      return " watts";
    case Unit::CubicFeet:
      return " cubic feet, or litres with L";
    case Unit::Inches:
      return " inches, or centimetres with cm";
    case Unit::None:
      break;
  }
  return "";
}

// A bound as the user would type it: single-precision bounds in their shortest form.
std::string bound(float value) {
  std::string text = formatPlainSingle(value);
  text.erase(0, text.find_first_not_of(' '));
  if (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && text[0] == '.') text.insert(0, "0");
  return text;
}

enum class Given { AsIs, Litres, Centimetres };

// A number typed in the unit given, as the rule's unit holds it (ProgramError
// when litres overflow it).
double converted(double typed, Given given, bool single) {
  double value = single ? static_cast<float>(typed) : typed;
  if (given == Given::Litres) value = litresToCubicFeet(value);
  if (given == Given::Centimetres) value = centimetresToInches(value);
  if (single && given != Given::AsIs) value = static_cast<float>(value);
  return value;
}

// The shortest decimal near `approximate` that reads back as `entry`; none when
// no decimal of up to single precision's 9 digits does.
std::optional<double> shortestReadingAs(double entry, double approximate,
                                        const std::function<double(double)>& reads) {
  if (!(approximate > 0) || !std::isfinite(approximate)) return std::nullopt;
  for (int digits = 1; digits <= 9; ++digits) {
    char buffer[48];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, approximate,
                                   std::chars_format::scientific, digits - 1);
    double rounded = approximate;
    std::from_chars(buffer, end.ptr, rounded);
    const double step = std::pow(10.0, std::floor(std::log10(rounded)) - (digits - 1));
    std::optional<double> best;
    for (double candidate : {rounded, rounded - step, rounded + step}) {
      try {
        if (reads(candidate) != entry) continue;
      } catch (const ProgramError&) {
        continue;
      }
      if (!best || std::fabs(candidate - approximate) < std::fabs(*best - approximate)) {
        best = candidate;
      }
    }
    if (best) {
      // The decimal itself, not the sum of the step that found it.
      const auto text = std::to_chars(buffer, buffer + sizeof buffer, *best,
                                      std::chars_format::scientific, digits - 1);
      std::from_chars(buffer, text.ptr, *best);
      return best;
    }
  }
  return std::nullopt;
}

bool heldBySingle(double value) {
  return static_cast<double>(static_cast<float>(value)) == value;
}

[[noreturn]] void refuse(const std::string& option, const std::string& text, const char* why,
                         const std::string& range) {
  throw UsageError(option + ": \"" + text + "\" " + why + " (" + range + ")");
}

}  // namespace

double asEntered(double value) {
  if (!std::isfinite(value) || !heldBySingle(value)) return value;
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  double shortest = value;
  std::from_chars(buffer, end.ptr, shortest);
  return shortest;
}

std::string singleText(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end.ptr);
}

std::string rangeText(const NumberRule& rule) {
  return bound(rule.minimum) + " to " + bound(rule.maximum) + unitName(rule.unit);
}

double cubicFeetOfLitres(double litres) {
  return converted(litres, Given::Litres, true);
}

double readNumber(const std::string& option, const std::string& text, const NumberRule& rule) {
  const std::string range = rangeText(rule);
  if (text.empty()) throw UsageError(option + ": no value given (" + range + ")");
  std::string number = text;
  Given given = Given::AsIs;
  if (rule.unit == Unit::CubicFeet && endsWithNoCase(number, "l")) {
    number.pop_back();
    given = Given::Litres;
  } else if (rule.unit == Unit::Inches && endsWithNoCase(number, "cm")) {
    number.resize(number.size() - 2);
    given = Given::Centimetres;
  }
  // The prompt would take the leading number and drop the rest; here the rest
  // is a mistake worth telling about.
  const LeadingNumber leading = leadingNumber(number);
  if (leading.length == 0 || leading.length != number.size()) {
    refuse(option, text, "is not a number", range);
  }
  // A number beyond single precision is out of range, as at the prompt.
  if (!std::isfinite(leading.value) || std::fabs(leading.value) > FLT_MAX) {
    refuse(option, text, "is out of range", range);
  }
  double value = 0;
  try {
    value = converted(leading.value, given, rule.single);
  } catch (const ProgramError&) {
    refuse(option, text, "is out of range", range);
  }
  if (!(rule.minimum <= value && value <= rule.maximum)) {
    refuse(option, text, "is out of range", range);
  }
  return value;
}

std::int16_t readInteger(const std::string& option, const std::string& text, std::int16_t minimum,
                         std::int16_t maximum) {
  const std::string range = std::to_string(minimum) + " to " + std::to_string(maximum);
  if (text.empty()) throw UsageError(option + ": no value given (" + range + ")");
  long value = 0;
  if (text.find_first_not_of("0123456789") == std::string::npos) {
    for (char c : text) {
      if (value <= 32767) value = value * 10 + (c - '0');
    }
  } else {
    // A whole number written otherwise (1e2, 100.0) is that number.
    const LeadingNumber number = leadingNumber(text);
    if (number.length != text.size() || text[0] == ' ' || text[0] == '+' ||
        !std::isfinite(number.value) || number.value != std::trunc(number.value)) {
      refuse(option, text, "is not a whole number", range);
    }
    value = std::fabs(number.value) > 32768 ? 32768 : static_cast<long>(number.value);
  }
  if (value > 32767 || value < minimum || value > maximum) {
    refuse(option, text, "is out of range", range);
  }
  return static_cast<std::int16_t>(value);
}

double centimetresToInches(double centimetres) {
  return centimetres / kCentimetresPerInch;
}

double inchesToCentimetres(double inches) {
  return inches * kCentimetresPerInch;
}

std::optional<double> inLitres(const std::optional<double>& cubic_feet) {
  if (!cubic_feet) return {};
  try {
    return cubicFeetToLitres(*cubic_feet);
  } catch (const ProgramError&) {
    return {};
  }
}

std::optional<double> inCentimetres(const std::optional<double>& inches) {
  if (!inches) return {};
  return inchesToCentimetres(*inches);
}

std::optional<double> enteredLitres(const std::optional<double>& cubic_feet) {
  if (!cubic_feet || !heldBySingle(*cubic_feet)) return inLitres(cubic_feet);
  const std::optional<double> litres = inLitres(cubic_feet);
  if (!litres) return litres;
  const auto shortest = shortestReadingAs(
      *cubic_feet, *litres, [](double l) { return converted(l, Given::Litres, true); });
  // The conversion holds litres in single precision too.
  return shortest ? *shortest : asEntered(*litres);
}

std::optional<double> enteredCentimetres(const std::optional<double>& inches) {
  if (!inches || !heldBySingle(*inches)) return inCentimetres(inches);
  const double centimetres = inchesToCentimetres(*inches);
  const auto shortest = shortestReadingAs(
      *inches, centimetres, [](double cm) { return converted(cm, Given::Centimetres, true); });
  return shortest ? shortest : std::optional<double>(centimetres);
}

bool endsWithNoCase(const std::string& text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char c = text[text.size() - suffix.size() + i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != suffix[i]) return false;
  }
  return true;
}

std::optional<double> inMillimetres(const std::optional<double>& inches) {
  if (!inches) return {};
  return *inches * kMillimetresPerInch;
}

}  // namespace sv::cli
