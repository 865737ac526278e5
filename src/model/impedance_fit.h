#pragma once

#include <array>
#include <complex>
#include <vector>

#include "model/driver.h"
#include "model/impedance_curve.h"

// A driver's small-signal parameters fitted to its measured impedance in free
// air: Z = Re + Zcoil + Res / (1 + j Qms (f/Fs - Fs/f)), Res = Re Qms / Qes,
// which is the model's own circuit (Bl^2 over the moving system) written in the
// parameters. The fit is least squares over the band, Levenberg-Marquardt on
// the logarithms of the parameters (so none can go below 0), on the relative
// error of the complex impedance where the curve has a phase, of its magnitude
// where it has none.

namespace sv::model {

// The voice coil beyond Re: a plain inductance (j w Le), or one that loses
// with frequency as eddy currents make it, Le in parallel with a resistance R2.
enum class CoilModel { Plain, Lossy };

// Indices of the fitted parameters.
enum FitParameter { kFitRe = 0, kFitFs, kFitQms, kFitQes, kFitLe, kFitR2, kFitParameters };

struct ImpedanceFit {
  CoilModel coil = CoilModel::Plain;
  // Re ohms, Fs hertz, Qms, Qes, Le henries, R2 ohms (a lossy coil only).
  std::array<double, kFitParameters> value{};
  // Each one's standard uncertainty, from the Jacobian at the solution:
  // s^2 (J^T J)^-1 with s^2 the residual's variance.
  std::array<double, kFitParameters> uncertainty{};
  double qts = 0, qtsUncertainty = 0;
  double residualRms = 0;         // the relative errors' root mean square (0.01: 1%)
  int points = 0;                 // in the band
  double from_hz = 0, to_hz = 0;  // the band's first and last points
  int iterations = 0;
};

int fittedParameterCount(CoilModel coil);

// A lossy coil's R2 that the curve does not pin down: so far above the coil's
// reactance at the band's top that it loses nothing there, or uncertain by
// more than a quarter of itself. The curve then shows no losses to speak of.
bool lossesUnseen(const ImpedanceFit& fit);

// The fitted curve's impedance at one frequency.
std::complex<double> fittedImpedance(const ImpedanceFit& fit, double frequency_hz);

// Fits the samples from from_hz to to_hz (both included). Throws ModelError when
// the band holds too few points or no resonance, or the fit finds no minimum.
ImpedanceFit fitImpedance(const ImpedanceCurve& curve, double from_hz, double to_hz,
                          CoilModel coil);

struct VasEstimate {
  double vas = 0;          // cubic metres
  double uncertainty = 0;  // cubic metres, from the fits' uncertainties
  double mms = 0;          // kilograms, the moving mass the method gives (0: not found)
};

// Vas from the resonance in free air and again with a mass added to the cone:
// Mms = M / ((Fs/Fm)^2 - 1), Cms = 1 / ((2 pi Fs)^2 Mms), Vas = rho c^2 Sd^2 Cms.
VasEstimate vasFromAddedMass(const ImpedanceFit& free_air, const ImpedanceFit& with_mass,
                             double added_mass_kg, double sd_m2);
// Vas from the resonance and Qes in free air and in a closed test box of volume
// Vb: Vas = Vb (Fc Qec / (Fs Qes) - 1).
VasEstimate vasFromTestBox(const ImpedanceFit& free_air, const ImpedanceFit& in_box,
                           double box_volume_m3);

}  // namespace sv::model
