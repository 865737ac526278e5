#include "utilities/crossover.h"

#include "core/checked_math.h"

namespace sv {

namespace {

constexpr double kMicro = 1000000.0f;
constexpr double kMilli = 1000;

}  // namespace

double angularFrequency(double frequency, double pi) {
  return checked(2 * pi * frequency);
}

double twoWayCapacitor(double impedance, double w) {
  return divide(1, checked(2 * impedance * w));
}

double twoWayInductor(double impedance, double w) {
  return divide(2 * impedance, w);
}

double midrangeCentre(double tweeterCrossover, double wooferCrossover) {
  return squareRoot(checked(tweeterCrossover * wooferCrossover));
}

double crossoverRatio(double tweeterCrossover, double wooferCrossover) {
  return divide(tweeterCrossover, wooferCrossover);
}

double crossoverS(double r) {
  return squareRoot(r);
}

double crossoverK(double r) {
  return divide(2 * (r - 1), squareRoot(checked(r * r - 2 * r)));
}

double crossoverA(double k, double s) {
  return checked(k * checked(divide(1, s) + s));
}

double crossoverD(double k, double r) {
  return checked(k * k + r + divide(1, r));
}

double crossoverE(double d) {
  return d - 1;
}

double crossoverG(double e, double a) {
  return checked((1 - divide(1, e)) * a);
}

double sectionCapacitor(double factor, double impedance, double w) {
  return divide(divide(divide(1, factor), impedance), w);
}

double sectionInductor(double impedance, double factor, double w) {
  return divide(checked(impedance * factor), w);
}

double midrangeStage2Inductor(double impedance, double a, double wM, double e) {
  return divide(divide(checked(impedance * a), wM), e);
}

double midrangeStage1Capacitor(double e, double g, double impedance, double wM) {
  return divide(divide(divide(e, g), impedance), wM);
}

double microfarads(double farads) {
  return checked(farads * kMicro);
}

double millihenries(double henries) {
  return checked(henries * kMilli);
}

}  // namespace sv
