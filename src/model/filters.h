#pragma once

#include <memory>
#include <vector>

#include "model/filter_chain.h"
#include "model/loudspeaker.h"

// The electronics in front of a driver: analogue filters as a chain of
// sections of at most second order. Each section is a ratio of quadratics in
// u = s / (2 pi f0); its phase is the difference of its numerator's and
// denominator's arguments, each continuous along the frequency axis (their
// middle coefficient keeps one sign), so the chain's phase needs no unwrapping
// however far apart the points lie.

namespace sv::model {

enum class Pass { Low, High };
enum class Family { Butterworth, LinkwitzRiley, Bessel };

inline constexpr int kMaxFilterOrder = 8;

// A low or high pass of order 1 to 8 with its corner at fc: Butterworth and
// Bessel -3.01 dB there (the Bessel scaled to it), Linkwitz-Riley (even
// orders: a Butterworth of half the order twice) -6.02 dB. Throws ModelError
// for an order or frequency that cannot be.
FilterChain passFilter(Pass pass, Family family, int order, double fc_hz);
// One second-order low or high pass of any corner and Q.
FilterChain secondOrder(Pass pass, double f_hz, double q);
// Moves the poles of a sealed box at (f0, q0) to (fp, qp); 0 dB far above.
FilterChain linkwitzTransform(double f0_hz, double q0, double fp_hz, double qp);
// A parametric peak (gain above 0) or dip, and the shelves: gain_db at f far
// off on the shelf's side, half of it at f.
FilterChain peakingEq(double f_hz, double gain_db, double q);
FilterChain lowShelf(double f_hz, double gain_db, double q);
FilterChain highShelf(double f_hz, double gain_db, double q);
FilterChain flatGain(double gain_db);
// First order (q of 0) or second order; |H| = 1 everywhere.
FilterChain allPass(double f_hz, double q = 0);

ChainPoint chainAt(const FilterChain& chain, double frequency_hz);

class PreparedChain;

// A chain made ready once for many frequencies taken one at a time, where
// chainAt and applyChain make it anew at each call.
class ChainResponse {
 public:
  ChainResponse();  // no filters
  explicit ChainResponse(const FilterChain& chain);
  ChainResponse(ChainResponse&&) noexcept;
  ChainResponse& operator=(ChainResponse&&) noexcept;
  ~ChainResponse();

  bool empty() const { return prepared_ == nullptr; }
  ChainPoint at(double frequency_hz) const;
  // As applyChain does.
  void apply(SystemPoint& point) const;

 private:
  std::unique_ptr<PreparedChain> prepared_;  // none for an empty chain
};

// The point as the chain in front of the terminals makes it: every flow and
// pressure (and the coil's current) scaled by the chain's gain, its phase and
// group delay added; the impedance is the driver's own.
void applyChain(const FilterChain& chain, SystemPoint& point);
void applyChain(const FilterChain& chain, std::vector<SystemPoint>& points);

// The largest drive in front of the chain at a point the chain has made:
// the excursion and the port's air speed already follow the chain; the coil's
// rating holds at the terminals, behind it. The powers are at the chain's input.
MaxOutput maxOutput(const Loudspeaker& speaker, const FilterChain& chain,
                    const SystemPoint& filtered, double portSpeedLimit = kPortSpeedLimit);

}  // namespace sv::model
