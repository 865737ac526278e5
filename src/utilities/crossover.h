#pragma once

// Component values of a second-order all-pass crossover, one function per step
// of the crossover designer. Frequencies in hertz, impedances in ohms,
// capacitors in farads, inductors in henries. Each throws the error code of the
// arithmetic that fails: division by zero 11, the square root of a negative
// number 5, a result too large 6.

namespace sv {

// w = 2 pi f.
double angularFrequency(double frequency, double pi);

// Two-way: both sections at the one crossover w.
double twoWayCapacitor(double impedance, double w);  // 1 / (2 Z w)
double twoWayInductor(double impedance, double w);   // 2 Z / w

// Three-way, from the woofer crossover fW and the tweeter crossover fT.
double midrangeCentre(double tweeterCrossover, double wooferCrossover);  // fM = sqrt(fT fW)
double crossoverRatio(double tweeterCrossover, double wooferCrossover);  // r = fT / fW
double crossoverS(double r);                                             // sqrt(r)
// k = 2 (r - 1) / sqrt(r^2 - 2 r): 5 for an r between 0 and 2, 11 at 0 and 2.
double crossoverK(double r);
double crossoverA(double k, double s);  // k (1/s + s)
double crossoverD(double k, double r);  // k^2 + r + 1/r
double crossoverE(double d);            // d - 1
double crossoverG(double e, double a);  // (1 - 1/e) a

// The woofer and tweeter sections take k as their factor, midrange stage 2's
// capacitor a, midrange stage 1's inductor g.
double sectionCapacitor(double factor, double impedance, double w);  // 1 / factor / Z / w
double sectionInductor(double impedance, double factor, double w);   // Z factor / w
double midrangeStage2Inductor(double impedance, double a, double wM, double e);   // Z a / wM / e
double midrangeStage1Capacitor(double e, double g, double impedance, double wM);  // e / g / Z / wM

// The units of the results.
double microfarads(double farads);
double millihenries(double henries);

}  // namespace sv
