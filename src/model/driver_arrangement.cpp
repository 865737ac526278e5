#include "model/driver_arrangement.h"

namespace sv::model {

namespace {

// Far more than any box holds; keeps the products far from overflow.
constexpr int kMostDrivers = 1024;

void require(bool condition, const std::string& message) {
  if (!condition) throw ModelError(message);
}

}  // namespace

void checkArrangement(const DriverArrangement& a) {
  require(a.series >= 1 && a.series <= kMostDrivers, "the drivers in series must be 1 to 1024");
  require(a.parallel >= 1 && a.parallel <= kMostDrivers,
          "the strings in parallel must be 1 to 1024");
  require(a.series * a.parallel <= kMostDrivers, "the drivers must be 1 to 1024");
  require(a.voiceCoils == 1 || a.voiceCoils == 2, "a driver has one or two voice coils");
  require(a.isobaric == Isobaric::None || driverCount(a) % 2 == 0,
          "isobaric pairs need an even count of drivers");
}

bool single(const DriverArrangement& a) {
  return driverCount(a) == 1 && a.isobaric == Isobaric::None && a.voiceCoils == 1;
}

int driverCount(const DriverArrangement& a) {
  return a.series * a.parallel;
}

int radiatingUnits(const DriverArrangement& a) {
  return a.isobaric == Isobaric::None ? driverCount(a) : driverCount(a) / 2;
}

double complianceVolumeFactor(const DriverArrangement& a) {
  const double units = radiatingUnits(a);
  return units * units / driverCount(a);
}

// All cones share one velocity u. The coils' forces add: each string carries
// I/parallel through `series` coils, so the drivers together push with
// series x Bl x I; each string's back EMF is series x Bl x u. The masses,
// stiffnesses and losses add, so Fs and the Qs stay those of one driver.
DriverParameters equivalentDriver(const DriverParameters& each, const DriverArrangement& a) {
  checkArrangement(a);
  DriverParameters d = each;
  if (a.voiceCoils == 2) {
    const bool series = a.coilWiring == CoilWiring::Series;
    d.re = series ? 2 * each.re : each.re / 2;
    d.le = series ? 4 * each.le : each.le;
  }
  const double network = static_cast<double>(a.series) / a.parallel;
  d.re *= network;
  d.le *= network;
  d.vas = each.vas * complianceVolumeFactor(a);
  d.sd = each.sd * radiatingUnits(a);
  d.pe = each.pe * driverCount(a);
  checkDriver(d);
  return d;
}

DriverShare driverShare(const DriverArrangement& a) {
  DriverShare s;
  s.voltage = 1.0 / a.series;
  s.current = 1.0 / a.parallel;
  s.power = 1.0 / driverCount(a);
  return s;
}

const char* isobaricName(Isobaric isobaric) {
  switch (isobaric) {
    case Isobaric::None:
      return "none";
    case Isobaric::Clamshell:
      return "clamshell";
    case Isobaric::Tunnel:
      return "tunnel";
  }
  return "none";
}

const char* coilWiringName(CoilWiring wiring) {
  return wiring == CoilWiring::Series ? "series" : "parallel";
}

std::string wiringName(const DriverArrangement& a) {
  if (a.series == 1) return "parallel";
  if (a.parallel == 1) return "series";
  return std::to_string(a.series) + "s" + std::to_string(a.parallel) + "p";
}

std::string arrangementText(const DriverArrangement& a) {
  const int n = driverCount(a);
  std::string text = std::to_string(n) + (n == 1 ? " driver" : " drivers");
  if (n > 1) {
    if (a.series > 1 && a.parallel > 1) {
      text += ", " + std::to_string(a.series) + " in series x " + std::to_string(a.parallel) +
              " in parallel";
    } else {
      text += a.series > 1 ? ", in series" : ", in parallel";
    }
  }
  if (a.isobaric != Isobaric::None) {
    const int pairs = radiatingUnits(a);
    text +=
        ", " +
        (pairs == 1 ? std::string("an isobaric pair") : std::to_string(pairs) + " isobaric pairs") +
        " (" + isobaricName(a.isobaric) + ")";
  }
  if (a.voiceCoils == 2)
    text += std::string(", dual voice coil in ") + coilWiringName(a.coilWiring);
  return text;
}

}  // namespace sv::model
