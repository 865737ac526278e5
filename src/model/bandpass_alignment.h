#pragma once

#include <array>
#include <optional>

// The fourth-order bandpass box (a sealed rear chamber, a vented front one)
// for a driver from the published closed-form procedure of B. Steele, "4th
// Order Bandpass Systems: Box Calculations", The Subwoofer DIY Page (1998),
// after the passband-ripple chart of the sealed-rear-chamber bandpass. A
// shape S fixes the ripple and the passband's width b (Fh - Fl = b Fs/Qts);
// the gain Pa then fixes the rest:
//   Qbp = 1 / (2 S 10^(-Pa/40))           the rear chamber's closed-box Q
//   Fl  = (sqrt(b^2 + 4 Qbp^2) - b)/2 * Fs/Qts,   Fh = Fl + b Fs/Qts
//   Fb  = Qbp Fs/Qts                       the front chamber's tuning
//   Vf  = (2 S Qts)^2 Vas,   Vr = Vas / ((Qbp/Qts)^2 - 1)
// Lossless: the level at Fb is Pa above the driver's reference level and Fl
// and Fh are 3 dB below it.

namespace sv::model {

struct BandpassShape {
  double s = 0;         // the procedure's shape factor
  double b = 0;         // the passband's width in units of Fs/Qts
  double rippleDb = 0;  // the passband's ripple
};
// The chart's rows: S 0.7 (no ripple), 0.6 (0.35 dB) and 0.5 (1.25 dB).
const std::array<BandpassShape, 3>& bandpassShapes();

struct Bandpass4Alignment {
  double qbp = 0;
  double fbOverFs = 0;    // the front chamber's tuning
  double frontAlpha = 0;  // Vas / Vf
  double rearAlpha = 0;   // Vas / Vr
  double flOverFs = 0;    // the passband's -3 dB ends
  double fhOverFs = 0;
  double gainDb = 0;
};
// None when the gain asks a rear chamber Q at or below the driver's Qts (no
// sealed chamber gives it).
std::optional<Bandpass4Alignment> bandpass4ForGain(double qts, const BandpassShape& shape,
                                                   double gain_db);
// The least gain a driver of this Qts reaches with this shape (Qbp = Qts).
double bandpass4LeastGainDb(double qts, const BandpassShape& shape);

}  // namespace sv::model
