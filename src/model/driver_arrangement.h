#pragma once

#include <string>

#include "model/driver.h"

// Several identical drivers working as one: a count of them in one chamber,
// wired in strings of `series` drivers with `parallel` such strings side by
// side; each of them may be an isobaric pair (two drivers moving as one, only
// the outer cone radiating), and each driver may have two voice coils, wired
// together in series or in parallel.
//
// Identical drivers in one chamber move alike, so the whole arrangement is one
// equivalent driver whose cone moves as each real cone does: its moving mass,
// compliance and losses are those of all of them together, its piston all the
// radiating cones, its coil the network of their coils. Every box takes it as
// it takes one driver, and the excursion and cone velocity it gives are each
// real cone's.
//
// The air between the two cones of an isobaric pair is taken as rigid (its
// compliance neglected): clamshell and tunnel mounting are then the same
// circuit, and the pair's two cones move together at every frequency.
//
// A dual voice coil driver is given as datasheets give it: Fs, Qes, Qms, Vas
// and Sd with both coils in use (alike in series and in parallel), Re and Le
// of one coil. The two coils on one former act as one coil of twice the turns
// in series (2 Re, 2 Bl and 4 Le of one coil) or of twice the wire in parallel
// (Re/2, the Bl and the Le of one coil).

namespace sv::model {

enum class Isobaric { None, Clamshell, Tunnel };
enum class CoilWiring { Series, Parallel };

struct DriverArrangement {
  int series = 1;    // drivers (or isobaric pairs) in each string
  int parallel = 1;  // strings side by side
  Isobaric isobaric = Isobaric::None;
  int voiceCoils = 1;  // 1 or 2
  CoilWiring coilWiring = CoilWiring::Parallel;
};

// Throws ModelError naming the first figure that cannot be.
void checkArrangement(const DriverArrangement& arrangement);

// One driver alone, with one coil: what an arrangement given no options is.
bool single(const DriverArrangement& arrangement);

// The units that radiate (drivers, or isobaric pairs), and the drivers there are.
int radiatingUnits(const DriverArrangement& arrangement);
int driverCount(const DriverArrangement& arrangement);

// The one driver that stands for them all; throws ModelError.
DriverParameters equivalentDriver(const DriverParameters& each,
                                  const DriverArrangement& arrangement);

// The factor on one driver's Vas that gives the equivalent's: the units
// squared over the drivers (N for N drivers side by side, 1/2 for a pair).
double complianceVolumeFactor(const DriverArrangement& arrangement);

// Each real driver's share of the equivalent's figures: its terminal voltage
// and current, and the power into it, as fractions of the whole. The cone's
// excursion and velocity are each real cone's already.
struct DriverShare {
  double voltage = 1;
  double current = 1;
  double power = 1;
};
DriverShare driverShare(const DriverArrangement& arrangement);

// "4 drivers, 2 in series x 2 in parallel", "2 drivers, isobaric pair
// (clamshell)", "1 driver, dual voice coil in series".
std::string arrangementText(const DriverArrangement& arrangement);
const char* isobaricName(Isobaric isobaric);
const char* coilWiringName(CoilWiring wiring);
// "parallel", "series" or "2s2p": how the units are wired.
std::string wiringName(const DriverArrangement& arrangement);

}  // namespace sv::model
