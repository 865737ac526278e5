#pragma once

// Arithmetic that fails the way the old runtime did: division by zero 11,
// a square root or logarithm outside its domain 5, a result too large 6.
// No infinity or NaN ever leaves these.

namespace sv {

double checked(double value);  // 6 when not finite
double divide(double numerator, double denominator);
double squareRoot(double value);
double log10Checked(double value);
double lnChecked(double value);
double power(double base, double exponent);

}  // namespace sv
