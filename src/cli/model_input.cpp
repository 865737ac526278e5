#include "cli/model_input.h"

#include <cstddef>
#include <cstdio>
#include <utility>

#include "cli/context.h"
#include "cli/values.h"
#include "model/air.h"
#include "model/driver_arrangement.h"

namespace sv::cli {

namespace {

constexpr NumberRule kRe{0.01f, 999.0f, Unit::Ohms, false};
constexpr NumberRule kLe{0.0f, 1000.0f, Unit::None, false};  // millihenries
constexpr NumberRule kQ{0.01f, 999.0f, Unit::None, false};
constexpr NumberRule kSd{1.0f, 100000.0f, Unit::None, false};  // square centimetres
constexpr NumberRule kDiameter{0.1f, 999.0f, Unit::Inches, false};
constexpr NumberRule kXmax{0.01f, 1000.0f, Unit::None, false};  // millimetres
constexpr NumberRule kPe{0.01f, 100000.0f, Unit::Watts, false};
constexpr NumberRule kLossQ{0.1f, 1000000.0f, Unit::None, false};
constexpr NumberRule kPortSize{0.05f, 999.0f, Unit::Inches, false};
constexpr NumberRule kPortSpeed{0.1f, 340.0f, Unit::None, false};  // metres per second
constexpr NumberRule kVoltage{0.001f, 10000.0f, Unit::None, false};
constexpr NumberRule kPower{0.001f, 100000.0f, Unit::Watts, false};
constexpr NumberRule kDistance{0.01f, 10000.0f, Unit::None, false};  // metres

std::optional<double> optional(const std::string& option, const std::string& text,
                               const NumberRule& rule) {
  if (text.empty()) return std::nullopt;
  return readNumber(option, text, rule);
}

double required(const std::string& option, const std::string& text, const NumberRule& rule) {
  if (text.empty()) throw UsageError(option + ": no value given (" + rangeText(rule) + ")");
  return readNumber(option, text, rule);
}

model::PortEnds readEnds(const std::string& text) {
  if (text.empty() || text == "flanged") return model::PortEnds::OneFlanged;
  if (text == "free") return model::PortEnds::BothFree;
  if (text == "both-flanged") return model::PortEnds::BothFlanged;
  throw UsageError("--port-ends: \"" + text + "\" is not free, flanged or both-flanged");
}

std::string figureText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// The port of the options, if its size is given.
std::optional<model::PortGeometry> portOf(const ModelOptions& o) {
  const model::PortEnds ends = readEnds(o.port_ends);
  const bool round = !o.port_diameter.empty();
  const bool slot = !o.port_width.empty() || !o.port_height.empty();
  if (round && slot) throw UsageError("--port-diameter: not with --port-width and --port-height");
  if (round || slot) {
    model::PortGeometry port;
    port.slot = slot;
    if (round) {
      port.diameter =
          readNumber("--port-diameter", o.port_diameter, kPortSize) * model::kMetresPerInch;
    } else {
      port.width = required("--port-width", o.port_width, kPortSize) * model::kMetresPerInch;
      port.height = required("--port-height", o.port_height, kPortSize) * model::kMetresPerInch;
    }
    port.count = o.ports.empty() ? 1 : readInteger("--ports", o.ports, 1, 64);
    port.ends = ends;
    return port;
  }
  if (!o.ports.empty() || !o.port_ends.empty()) {
    throw UsageError(
        "--ports: the port's size is not given (--port-diameter, or --port-width "
        "and --port-height)");
  }
  return std::nullopt;
}

// Its radiators are a passive-radiator box's only way out, and their Qms its loss.
void refuseRadiatorBoxPort(const ModelOptions& o) {
  if (optional("--qp", o.qp, kLossQ)) {
    throw UsageError("--qp: a passive-radiator box has no port (--pr-qms is its loss)");
  }
  if (portOf(o)) throw UsageError("--port-diameter: a passive-radiator box has no port");
}

// A box only the model designs: the options' losses and port are the box's
// (a bandpass's front chamber's), the design's the rear chamber's and radiators'.
model::Box modelOnlyBox(const Design& design, const ModelOptions& o, double vb,
                        std::optional<double> ql, std::optional<double> qa) {
  if (design.kind == model::BoxKind::PassiveRadiator) {
    refuseRadiatorBoxPort(o);
    return model::passiveRadiatorBox(vb, *design.radiator, ql.value_or(model::kVentedLeakageQ),
                                     qa.value_or(model::kLossless));
  }
  const std::optional<double> qp = optional("--qp", o.qp, kLossQ);
  model::Chamber front =
      model::ventedChamber(vb, *design.tuningFrequency, ql.value_or(model::kVentedLeakageQ),
                           qa.value_or(model::kLossless), qp.value_or(model::kLossless));
  front.port = portOf(o);
  const double vr = *design.rearVolume * model::kCubicMetresPerCubicFoot;
  const double rearQa = design.rearQa.value_or(model::kLossless);
  model::Chamber rear;
  if (design.kind == model::BoxKind::Bandpass4) {
    rear = model::sealedChamber(vr, design.rearQl.value_or(model::kLossless), rearQa);
  } else {
    rear =
        model::ventedChamber(vr, *design.rearTuning, design.rearQl.value_or(model::kVentedLeakageQ),
                             rearQa, design.rearQp.value_or(model::kLossless));
    if (design.rearPortDiameterIn) {
      model::PortGeometry port;
      port.diameter = *design.rearPortDiameterIn * model::kMetresPerInch;
      port.ends = readEnds(o.port_ends);
      rear.port = port;
    }
  }
  return model::bandpassBox(design.kind, rear, front);
}

// The box of the design, its losses and port as given.
model::Box boxOf(const Design& design, const ModelOptions& o) {
  const double vb = *design.boxVolume * model::kCubicMetresPerCubicFoot;
  const std::optional<double> qa = optional("--qa", o.qa, kLossQ);
  const std::optional<double> ql = optional("--ql", o.ql, kLossQ);
  if (design.box != ModelBox::None) return modelOnlyBox(design, o, vb, ql, qa);
  if (design.designType == kSealed) {
    if (!o.qp.empty()) throw UsageError("--qp: a sealed box has no port");
    if (!o.port_diameter.empty() || !o.port_width.empty() || !o.port_height.empty()) {
      throw UsageError("--port-diameter: a sealed box has no port");
    }
    return model::sealedBox(vb, ql.value_or(model::kLossless), qa.value_or(model::kLossless));
  }
  model::Box box = model::ventedBox(
      vb, *design.tuningFrequency, ql.value_or(model::kVentedLeakageQ),
      qa.value_or(model::kLossless), optional("--qp", o.qp, kLossQ).value_or(model::kLossless));
  box.port = portOf(o);
  return box;
}

// What each of several drivers gets of the drive: "; each driver 20 W, 7.74597 V".
std::string eachDriverText(const model::DriverArrangement& a, double voltage,
                           std::optional<double> watts) {
  if (model::driverCount(a) == 1) return "";
  const model::DriverShare share = model::driverShare(a);
  std::string text = "; each driver ";
  if (watts) text += figureText(*watts * share.power) + " W, ";
  return text + figureText(voltage * share.voltage) + " V";
}

model::Drive driveOf(const ModelOptions& o, double re, const model::DriverArrangement& a,
                     std::string& text) {
  model::Drive drive;
  if (!o.voltage.empty() && !o.power.empty()) {
    throw UsageError("--voltage: not with --power (the power gives the voltage across Re)");
  }
  if (!o.power.empty()) {
    const double watts = readNumber("--power", o.power, kPower);
    drive.voltage = model::voltageForPower(watts, re);
    text = figureText(watts) + " W into Re (" + figureText(drive.voltage) + " V" +
           eachDriverText(a, drive.voltage, watts) + ")";
  } else {
    drive.voltage = o.voltage.empty() ? 2.83 : readNumber("--voltage", o.voltage, kVoltage);
    text = figureText(drive.voltage) + " V";
    const std::string each = eachDriverText(a, drive.voltage, {});
    if (!each.empty()) text += " (" + each.substr(2) + ")";
  }
  drive.distance = o.distance.empty() ? 1 : readNumber("--distance", o.distance, kDistance);
  if (o.space.empty() || o.space == "half") {
    drive.space = model::Space::Half;
  } else if (o.space == "full") {
    drive.space = model::Space::Full;
  } else {
    throw UsageError("--space: \"" + o.space + "\" is not half or full");
  }
  text += " at " + figureText(drive.distance) + " m, " +
          (drive.space == model::Space::Half ? "half space" : "full space");
  return drive;
}

// A figure of the driver file's sheet, where there is one and it holds it.
std::optional<double> fromSheet(const std::optional<model::DriverSheet>& sheet, model::Quantity q) {
  if (!sheet) return std::nullopt;
  return sheet->value(q);
}

// Qes and Qms from the driver's Qts and the one given (or the driver file's).
void splitQ(double qts, const std::optional<model::DriverSheet>& sheet, const ModelOptions& o,
            bool needs_split, model::DriverParameters& d) {
  if (!o.qes.empty() && !o.qms.empty()) {
    throw UsageError("--qes: not with --qms (the driver's Qts and one of them give the other)");
  }
  const std::optional<double> file_qes = fromSheet(sheet, model::Quantity::Qes);
  const std::optional<double> file_qms = fromSheet(sheet, model::Quantity::Qms);
  if (!o.qes.empty()) {
    d.qes = readNumber("--qes", o.qes, kQ);
    if (d.qes <= qts) throw UsageError("--qes: must be above the driver's Qts");
    d.qms = model::mechanicalQ(qts, d.qes);
  } else if (!o.qms.empty()) {
    d.qms = readNumber("--qms", o.qms, kQ);
    if (d.qms <= qts) throw UsageError("--qms: must be above the driver's Qts");
    d.qes = model::electricalQ(qts, d.qms);
  } else if (file_qes && *file_qes > qts) {
    // As --qes would: the Qts the design has stays the driver's.
    d.qes = *file_qes;
    d.qms = model::mechanicalQ(qts, d.qes);
  } else if (file_qms && *file_qms > qts) {
    d.qms = *file_qms;
    d.qes = model::electricalQ(qts, d.qms);
  } else if (needs_split) {
    throw UsageError("--qes: no value given (or --qms; with the driver's Qts they give the other)");
  } else {
    d.qes = 1.25 * qts;
    d.qms = model::mechanicalQ(qts, d.qes);
  }
}

double portSpeedLimitOf(const ModelOptions& o) {
  return o.port_speed.empty() ? model::kPortSpeedLimit
                              : readNumber("--port-speed", o.port_speed, kPortSpeed);
}

ModelDesign build(const Design& design, const ModelOptions& o, model::DriverParameters d,
                  bool pistonKnown) {
  ModelDesign m;
  m.pistonKnown = pistonKnown;
  if (!pistonKnown) d.sd = model::pistonArea(0.2);  // any: nothing shown depends on it
  // The figures given are one driver's (one coil's Re and Le): the box holds
  // the driver that stands for them all.
  m.each = d;
  try {
    d = model::equivalentDriver(d, design.arrangement);
  } catch (const model::ModelError& e) {
    throw UsageError(e.what());
  }
  m.portSpeedLimit = portSpeedLimitOf(o);
  const model::Drive drive = driveOf(o, d.re, design.arrangement, m.driveText);
  if (!design.complete()) return m;
  try {
    m.speaker.emplace(d, boxOf(design, o), drive);
  } catch (const model::ModelError& e) {
    throw UsageError(e.what());
  }
  return m;
}

// Keeps the options a group adds to a command, whatever they are, in the
// command's model options.
class AddedOptions {
 public:
  AddedOptions(CLI::App& command, ModelOptions& options)
      : command_(command), options_(options), before_(command.get_options().size()) {}
  AddedOptions(const AddedOptions&) = delete;
  AddedOptions& operator=(const AddedOptions&) = delete;
  ~AddedOptions() {
    const std::vector<const CLI::Option*> all = std::as_const(command_).get_options();
    options_.added.insert(options_.added.end(), all.begin() + static_cast<std::ptrdiff_t>(before_),
                          all.end());
  }

 private:
  const CLI::App& command_;
  ModelOptions& options_;
  size_t before_;
};

// One driver's circuit figures as the options give them, else as the driver
// file's sheet holds them; piston: whether its area is known.
model::DriverParameters driverOf(const DriverRecord& each, double qts,
                                 const std::optional<model::DriverSheet>& sheet,
                                 const ModelOptions& o, bool needs_split, bool& piston) {
  using model::Quantity;
  model::DriverParameters d;
  d.fs = each.fs;
  d.vas = each.vas * model::kCubicMetresPerCubicFoot;
  const std::optional<double> file_re = fromSheet(sheet, Quantity::Re);
  d.re = o.re.empty() && file_re ? *file_re : required("--re", o.re, kRe);
  splitQ(qts, sheet, o, needs_split, d);
  d.le = o.le.empty() ? fromSheet(sheet, Quantity::Le).value_or(0)
                      : readNumber("--le", o.le, kLe) / 1000;
  std::optional<double> sd = readPistonArea(o.sd, o.diameter);
  if (!sd) sd = fromSheet(sheet, Quantity::Sd);
  piston = sd.has_value();
  if (piston) d.sd = *sd;
  d.xmax = o.xmax.empty() ? fromSheet(sheet, Quantity::Xmax).value_or(0)
                          : readNumber("--xmax", o.xmax, kXmax) / 1000;
  d.pe = o.pe.empty() ? fromSheet(sheet, Quantity::Pe).value_or(0) : readNumber("--pe", o.pe, kPe);
  return d;
}

}  // namespace

std::optional<double> readPistonArea(const std::string& sd, const std::string& diameter) {
  if (!sd.empty() && !diameter.empty()) throw UsageError("--sd: not with --cone-diameter");
  if (!sd.empty()) return readNumber("--sd", sd, kSd) / 10000;
  if (!diameter.empty()) {
    return model::pistonArea(readNumber("--cone-diameter", diameter, kDiameter) *
                             model::kMetresPerInch);
  }
  return std::nullopt;
}

void addPistonOptions(CLI::App& c, std::string& sd, std::string& diameter) {
  addNumber(c, "--sd", sd, "the cone's effective area (1 to 100000 square centimetres)");
  addNumber(c, "--cone-diameter", diameter,
            "the cone's effective diameter instead of --sd (0.1 to 999 inches, or cm: 16.5cm)");
}

void addModelDriverOptions(CLI::App& c, ModelOptions& o, ModelUse uses) {
  const AddedOptions added(c, o);
  o.command = &c;
  addNumber(c, "--re", o.re, "the voice coil's DC resistance (0.01 to 999 ohms)");
  addNumber(c, "--le", o.le, "the voice coil's inductance (0 to 1000 millihenries, default 0)");
  addNumber(c, "--qes", o.qes, "Qes (0.01 to 999, above Qts); Qms follows from Qts");
  addNumber(c, "--qms", o.qms, "Qms (0.01 to 999, above Qts); Qes follows from Qts");
  if (offered(uses, ModelUse::Excursion | ModelUse::Limits)) addPistonOptions(c, o.sd, o.diameter);
  if (offered(uses, ModelUse::Limits)) {
    addNumber(c, "--xmax", o.xmax, "the linear excursion, one way, peak (0.01 to 1000 mm)");
    addNumber(c, "--pe", o.pe, "the thermal power rating (0.01 to 100000 watts)");
  }
}

void addModelBoxOptions(CLI::App& c, ModelOptions& o, ModelUse uses) {
  const AddedOptions added(c, o);
  addNumber(c, "--ql", o.ql, "the box's leakage Q (0.1 to 1000000; ported default 7, sealed none)");
  addNumber(c, "--qa", o.qa, "the box's absorption Q (0.1 to 1000000, default none)");
  addNumber(c, "--qp", o.qp, "the port's loss Q (0.1 to 1000000, default none)");
  if (offered(uses, ModelUse::Port | ModelUse::Limits)) {
    addNumber(c, "--port-diameter", o.port_diameter,
              "a round port's inside diameter (0.05 to 999 inches, or cm)");
    addNumber(c, "--port-width", o.port_width, "a slot port's width (0.05 to 999 inches, or cm)");
    addNumber(c, "--port-height", o.port_height,
              "a slot port's height (0.05 to 999 inches, or cm)");
    addNumber(c, "--ports", o.ports, "how many equal ports (1 to 64, default 1)");
    c.add_option("--port-ends", o.port_ends,
                 "the port's end correction: free (both ends free, 0.6133 D), flanged (one "
                 "flanged end, 0.7311 D, the default) or both-flanged (0.8488 D)")
        ->type_name("ENDS");
  }
  if (offered(uses, ModelUse::Limits)) {
    addNumber(c, "--port-speed", o.port_speed,
              "the port's air speed limit (0.1 to 340 metres per second peak, default 17)");
  }
}

void addDriveOptions(CLI::App& c, ModelOptions& o, DriveBy drive) {
  const AddedOptions added(c, o);
  if (drive != DriveBy::Power) {
    addNumber(c, "--voltage", o.voltage, "the drive (0.001 to 10000 volts RMS, default 2.83)");
  }
  if (drive != DriveBy::Voltage) {
    addNumber(c, "--power", o.power, "the drive as a power into Re (0.001 to 100000 watts)");
  }
  addNumber(c, "--distance", o.distance, "the listening distance (0.01 to 10000 m, default 1)");
  c.add_option("--space", o.space, "half (a wall, the default) or full space")->type_name("SPACE");
}

const CLI::Option* givenModelOption(const ModelOptions& o) {
  for (const CLI::Option* option : o.added) {
    if (option->count() > 0) return option;
  }
  return nullptr;
}

ModelDesign modelDesign(const Design& design, const ModelOptions& o, bool needs_split) {
  bool piston = false;
  const model::DriverParameters d =
      driverOf(design.each, design.driver.qts, design.sheet, o, needs_split, piston);
  return build(design, o, d, piston);
}

ModelDriver modelDriver(const DriverRecord& each, const std::optional<model::DriverSheet>& sheet,
                        const model::DriverArrangement& arrangement, const ModelOptions& o,
                        bool needs_split) {
  ModelDriver m;
  model::DriverParameters d = driverOf(each, each.qts, sheet, o, needs_split, m.pistonKnown);
  if (!m.pistonKnown) d.sd = model::pistonArea(0.2);  // as a design's
  m.each = d;
  try {
    m.parameters = model::equivalentDriver(d, arrangement);
  } catch (const model::ModelError& e) {
    throw UsageError(e.what());
  }
  m.portSpeedLimit = portSpeedLimitOf(o);
  m.drive = driveOf(o, m.parameters.re, arrangement, m.driveText);
  return m;
}

BoxExtras boxExtras(const ModelOptions& o, model::BoxKind kind) {
  BoxExtras extras;
  extras.qa = optional("--qa", o.qa, kLossQ);
  extras.ql = optional("--ql", o.ql, kLossQ);
  if (kind == model::BoxKind::PassiveRadiator) {
    refuseRadiatorBoxPort(o);
    return extras;
  }
  if (kind != model::BoxKind::Vented) {
    if (!o.qp.empty()) throw UsageError("--qp: a sealed box has no port");
    if (!o.port_diameter.empty() || !o.port_width.empty() || !o.port_height.empty()) {
      throw UsageError("--port-diameter: a sealed box has no port");
    }
    return extras;
  }
  extras.qp = optional("--qp", o.qp, kLossQ);
  extras.port = portOf(o);
  return extras;
}

ModelDesign modelDesign(const Design& design, const ModelOptions& o, const PowerEntriesForModel& e,
                        std::optional<double> drive_power_w) {
  model::DriverParameters d;
  d.fs = design.each.fs;
  d.vas = design.each.vas * model::kCubicMetresPerCubicFoot;
  if (!e.re) throw UsageError("--re: no value given (" + rangeText(kRe) + ")");
  if (!e.qes) throw UsageError("--qes: no value given (" + rangeText(kQ) + ")");
  d.re = *e.re;
  d.qes = *e.qes;
  if (d.qes <= design.driver.qts) throw UsageError("--qes: must be above the driver's Qts");
  d.qms = model::mechanicalQ(design.driver.qts, d.qes);
  const bool piston = e.diameter_in.has_value();
  if (piston) d.sd = model::pistonArea(*e.diameter_in * model::kMetresPerInch);
  d.xmax = e.excursion_pp_in.value_or(0) / 2 * model::kMetresPerInch;
  d.pe = e.max_power_w.value_or(0);
  ModelOptions drive = o;
  if (drive_power_w) {
    drive.voltage.clear();
    drive.power = figureText(*drive_power_w);
  }
  return build(design, drive, d, piston);
}

}  // namespace sv::cli
