#pragma once

#include <optional>
#include <vector>

#include "cli/design_options.h"
#include "cli/steps.h"
#include "core/records.h"
#include "design/design_steps.h"
#include "model/box.h"
#include "model/driver_arrangement.h"
#include "model/driver_sheet.h"

namespace sv::cli {

// A design as its screen computes it, with the figures the screen shows.
struct Design : DesignFigures {
  // The driver the box holds: with several, the one that stands for them all
  // (its Vas theirs together), whose design the screens' computations give.
  DriverRecord driver;
  // Everything a text driver file holds, what follows from it included: the
  // model's driver figures where no option gives them.
  std::optional<model::DriverSheet> sheet;
  DriverRecord each;  // one of them, as given
  model::DriverArrangement arrangement;
  std::string designType;    // kSealed, kOptimalPorted, kNonOptimalPorted or a model box
  Figure deviation;          // ported
  Figure resonantFrequency;  // sealed
  Figure curveF3;            // a box of one's own: found on its response curve

  // A box that only the model designs (boxVolume and tuningFrequency are its
  // front chamber's, or the radiator box's and the Fb its radiators give).
  ModelBox box = ModelBox::None;
  model::BoxKind kind = model::BoxKind::Vented;
  Figure rearVolume;  // cubic feet
  Figure rearTuning;  // hertz
  std::optional<double> rearQl, rearQa, rearQp, rearPortDiameterIn;
  std::optional<model::PassiveRadiator> radiator;  // its mass added
  Figure addedMassG;                               // on each radiator
  // A 4th-order bandpass found from its passband: the -3 dB ends, its gain, ripple.
  Figure passbandLowHz, passbandHighHz, passbandGainDb, passbandRippleDb;

  // The current design as the screen leaves it (a figure not computed as 0).
  CurrentDesign record() const;
  // Every figure of the design's type was computed.
  bool complete() const;
};

// The drivers' count and wiring as given (UsageError).
model::DriverArrangement readArrangement(const ArrangementOptions& options);

// The passive radiators' own figures as given, no mass added (UsageError).
model::PassiveRadiator readRadiator(const DesignOptions& options);

// Reads the options (UsageError, FileFailure) and computes the design step by step.
Design computeDesign(const DesignOptions& options, Files& files, Steps& steps);

// The response table of a design on the grid of a resolution: each point's
// level, empty where its step failed.
struct ResponsePoint {
  int frequency_hz = 0;
  Figure level_db;
};
std::vector<ResponsePoint> designResponse(const Design& design, int resolution, Steps& steps);

}  // namespace sv::cli
