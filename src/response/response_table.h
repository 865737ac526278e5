#pragma once

#include <vector>

// The response of a design, point by point from 20 to 200 hertz: the levels
// that the response table keeps and the graph plots, each clamped to -40 ...
// +10 dB. Each point is its own unit of failure, so a caller computes one
// point per step.

namespace sv {

// The frequency grid: 20 hertz, then every plotResolution hertz up to the last
// frequency not above 200. A hand-edited settings file may hold any
// resolution; it is taken as the nearest one allowed (1 to 20 hertz).
std::vector<int> responseGrid(int plotResolution);

// The sealed box: a second-order high-pass of resonance fc and Q qtc.
double sealedLevelDb(int frequency_hz, double fc, double qtc);

// The vented box: a fourth-order high-pass normalized to Fs with a box-loss
// figure of 7. The four coefficients are computed once per response.
struct VentedCoefficients {
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
};
double ventedCoefficientA(double fb, double fs);
double ventedCoefficientB(double a, double qts, double fb, double fs);
double ventedCoefficientC(double a, double qts, double vas, double vb, double fb, double fs);
double ventedCoefficientD(double qts, double fb, double fs);
double ventedLevelDb(int frequency_hz, double fs, const VentedCoefficients& k);

// The deviation from flat response of a vented box in dB, single precision.
float ventedDeviationDb(double qts, double vas, double vb);
// The resonance of the driver in a sealed box, Fs x Qtc / Qts, single precision.
float sealedResonance(double qtc, double fs, double qts);

}  // namespace sv
