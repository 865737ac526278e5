#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/air.h"

// A driver's whole data sheet: every figure a driver file may state, in SI
// units, each either stated (with the rounding of the digits it was given in)
// or derived here from the others. The relations between the figures are
// written once, in a table: the same table fills in what follows and finds a
// set that contradicts itself.

namespace sv::model {

enum class Quantity : std::size_t {
  Fs,    // hertz
  Qts,   //
  Qes,   //
  Qms,   //
  Vas,   // cubic metres
  Re,    // ohms
  Le,    // henries
  Bl,    // tesla metres
  Mms,   // kilograms, air load included
  Cms,   // metres per newton
  Rms,   // newton seconds per metre
  Sd,    // square metres
  Dd,    // metres, the piston's effective diameter
  Xmax,  // metres, one way, peak
  Vd,    // cubic metres, Sd times Xmax
  Pe,    // watts
  Znom,  // ohms, the nominal impedance
  Spl,   // decibels at 1 W and 1 m
  Eta0,  // the reference efficiency, a fraction
  Ebp,   // hertz, the efficiency bandwidth product Fs/Qes
};
inline constexpr std::size_t kQuantities = 20;

// How a quantity is named and shown: its name, the unit it is shown in, the
// factor from SI to that unit, and the key of the machine forms (with the unit).
struct QuantityInfo {
  const char* name;
  const char* unit;
  double shown_per_si;
  const char* key;
  const char* meaning;
};
const QuantityInfo& infoOf(Quantity q);

struct SheetFigure {
  std::optional<double> value;  // SI
  bool derived = false;
  // The relative size of half a unit of the last digit the figure was stated
  // in (0.33 holds 0.005 / 0.33): what rounding alone may make it differ by.
  double rounding = 0;
  // The stated figures it rests on, one bit each (a stated one: its own).
  std::uint32_t sources = 0;
};

struct DriverSheet {
  std::array<SheetFigure, kQuantities> figures{};
  // The air the figures' relations take (Vas from Cms and Sd).
  double air_density = kAirDensity;
  double speed_of_sound = kSpeedOfSound;

  SheetFigure& operator[](Quantity q) { return figures[static_cast<std::size_t>(q)]; }
  const SheetFigure& operator[](Quantity q) const { return figures[static_cast<std::size_t>(q)]; }
  std::optional<double> value(Quantity q) const { return (*this)[q].value; }
  void state(Quantity q, double si, double rounding = 0) {
    (*this)[q] = {si, false, rounding, std::uint32_t{1} << static_cast<std::size_t>(q)};
  }
};

// Fills in every figure that follows from the others, marked derived; a
// stated figure is never changed.
void deriveMissing(DriverSheet& sheet);

// The relative difference allowed beside the figures' rounding.
inline constexpr double kAgreement = 0.005;

// Each relation that the stated figures break beyond their rounding (and
// kAgreement), with the figures that disagree (a stated one against others,
// stated or derived from figures other than itself): "Qts 0.4 is not
// Qes*Qms/(Qes+Qms) = 0.3621 (Qes 0.45, Qms 1.8)". A stated figure that
// cannot be (a negative Fs) is the reader's to refuse, not told here.
std::vector<std::string> contradictions(const DriverSheet& sheet);

// A figure in its shown unit, with 4 significant digits at least: "0.3621".
std::string shownFigure(Quantity q, double si);

}  // namespace sv::model
