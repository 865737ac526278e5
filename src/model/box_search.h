#pragma once

#include <optional>
#include <vector>

#include "model/box.h"
#include "model/driver.h"
#include "model/filters.h"
#include "model/loudspeaker.h"

// A search for boxes: every volume (and, vented or with passive radiators,
// every tuning) on a grid, each
// box held to the limits asked for, and of those that pass the lowest F3 and
// the boxes no smaller box beats on F3. Each box is read at few frequencies: the
// limits on a coarse logarithmic grid, F3 by bisection on the level.

namespace sv::model {

// Each limit applies where it is above 0 (excursion and power: where the
// driver gives Xmax and Pe; port speed: where the grid gives the port's shape;
// the radiators' excursion: where they give their Xmax).
struct SearchLimits {
  double portSpeed = kPortSpeedLimit;  // metres per second, peak
  double f3Below = 0;                  // hertz
  double rippleDb = 0;                 // the passband's peak above the flat level
  double minImpedance = 0;             // ohms
  double fromHz = 10;
  double toHz = 1000;
  int checkPoints = 48;  // the coarse grid the limits are read on
  // The electronics in front of every box: the level, excursion and port speed
  // follow it, the power is the most it leaves at the terminals.
  FilterChain chain;
};

struct SearchGrid {
  BoxKind kind = BoxKind::Sealed;
  double minVolume = 0;  // cubic metres
  double maxVolume = 0;
  int volumes = 100;     // logarithmically spaced, both ends included
  double minTuning = 0;  // hertz, a vented box
  double maxTuning = 0;
  int tunings = 100;
  std::optional<PortGeometry> port;
  // The radiators of a passive-radiator box as they come, no mass added: each
  // tuning is reached by the mass it needs added to each. A tuning above the
  // one they give the volume alone would need a negative mass and is left out.
  std::optional<PassiveRadiator> radiator;
  // The losses of every box; none given: those of sealedBox and ventedBox.
  std::optional<double> ql, qa, qp;
  // Chains tried in turn in front of every box in place of the limits' one
  // (none: that one alone), as a filter's figure over a range.
  std::vector<FilterChain> chains;
};

struct BoxVerdict {
  Box box;
  std::optional<double> f3;      // none: more than 3 dB down at the grid's top
  double rippleDb = 0;           // the highest level above the flat level (0 if none)
  double excursion = 0;          // metres, the worst on the grid
  double power = 0;              // watts at the terminals
  double portSpeed = 0;          // metres per second, the worst on the grid
  double minImpedance = 0;       // ohms, the lowest on the grid
  double radiatorExcursion = 0;  // metres, each radiator's worst on the grid
  double addedMass = 0;          // kilograms added to each radiator
  bool passes = false;
  size_t chain = 0;  // which of the grid's chains it was read behind
};

// One box read on the limits' grid.
BoxVerdict evaluateBox(const DriverParameters& driver, const Box& box, const Drive& drive,
                       const SearchLimits& limits);

// The boxes of the grid that can be built, in order: volume by volume, each
// tuning in turn (the chains are not boxes).
std::vector<Box> gridBoxes(const SearchGrid& grid);

struct SearchResult {
  long tried = 0;
  long passed = 0;
  long unbuildable = 0;            // tunings the radiators cannot reach in a volume: not tried
  std::optional<BoxVerdict> best;  // the lowest F3 among those that pass
  std::vector<BoxVerdict> front;   // rising volume, falling F3
};

// progress (may be empty) hears the share done now and then.
SearchResult searchBoxes(const DriverParameters& driver, const SearchGrid& grid, const Drive& drive,
                         const SearchLimits& limits,
                         void (*progress)(double share, void* user) = nullptr,
                         void* user = nullptr);

// Of boxes that pass, those no other beats on both volume and F3 (smaller or
// equal in both, smaller in one), by rising volume.
std::vector<BoxVerdict> paretoFront(std::vector<BoxVerdict> passing);

}  // namespace sv::model
