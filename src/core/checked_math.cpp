#include "core/checked_math.h"

#include <cmath>

#include "platform/program_error.h"

namespace sv {

double checked(double value) {
  if (!std::isfinite(value)) throw ProgramError{err::kOverflow};
  return value;
}

double divide(double numerator, double denominator) {
  if (denominator == 0) throw ProgramError{err::kDivisionByZero};
  return checked(numerator / denominator);
}

double squareRoot(double value) {
  if (value < 0) throw ProgramError{err::kIllegalFunctionCall};
  return std::sqrt(value);
}

double log10Checked(double value) {
  if (value <= 0) throw ProgramError{err::kIllegalFunctionCall};
  return std::log10(value);
}

double lnChecked(double value) {
  if (value <= 0) throw ProgramError{err::kIllegalFunctionCall};
  return std::log(value);
}

double power(double base, double exponent) {
  if (base < 0 && exponent != std::floor(exponent)) throw ProgramError{err::kIllegalFunctionCall};
  if (base == 0 && exponent < 0) throw ProgramError{err::kDivisionByZero};
  return checked(std::pow(base, exponent));
}

}  // namespace sv
