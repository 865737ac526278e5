#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/design_input.h"
#include "model/loudspeaker.h"

// The physical model of a design on the command line: the driver's circuit
// figures beyond Fs, Qts and Vas, the box's losses and port, and the drive.

namespace sv::cli {

struct ModelOptions {
  // The driver: --re --le --qes --qms --sd --cone-diameter --xmax --pe.
  std::string re, le, qes, qms, sd, diameter, xmax, pe;
  // The box: --ql --qa --qp, the port (--port-diameter or --port-width and
  // --port-height, --ports, --port-ends), the port's air speed limit.
  std::string ql, qa, qp, port_diameter, port_width, port_height, ports, port_ends, port_speed;
  // The drive: --voltage or --power, --distance, --space.
  std::string voltage, power, distance, space;
  CLI::App* command = nullptr;
  // The options the groups added to the command.
  std::vector<const CLI::Option*> added;
};

// What a command computes from the model. A command is offered only the
// options that change something it computes: impedance takes no cone area.
enum class ModelUse : unsigned {
  Level = 1,      // the level and the SPL
  Impedance = 2,  // the impedance at the terminals
  Excursion = 4,  // the cone's movement, which needs its area
  Limits = 8,     // what each limit allows: Xmax, Pe, the port's air speed
  Port = 16,      // the port's air speed and length, which need its size
};
constexpr ModelUse operator|(ModelUse a, ModelUse b) {
  return static_cast<ModelUse>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr ModelUse kEveryModelUse =
    ModelUse::Level | ModelUse::Impedance | ModelUse::Excursion | ModelUse::Limits | ModelUse::Port;
// Whether what a command computes (`uses`) takes an option serving any of `serves`.
constexpr bool offered(ModelUse uses, ModelUse serves) {
  return (static_cast<unsigned>(uses) & static_cast<unsigned>(serves)) != 0;
}

// How a command's drive is given: power has its own --power, check its
// required one (a voltage would only contradict it).
enum class DriveBy { VoltageOrPower, Voltage, Power };

// The piston's area in square metres from --sd (square centimetres) or
// --cone-diameter (inches or cm), or nothing when neither is given; UsageError.
std::optional<double> readPistonArea(const std::string& sd, const std::string& diameter);
void addPistonOptions(CLI::App& command, std::string& sd, std::string& diameter);

// The groups a command takes; power has its own driver entries and --power.
void addModelDriverOptions(CLI::App& command, ModelOptions& options,
                           ModelUse uses = kEveryModelUse);
void addModelBoxOptions(CLI::App& command, ModelOptions& options, ModelUse uses = kEveryModelUse);
void addDriveOptions(CLI::App& command, ModelOptions& options, DriveBy drive);

// The first option of the groups above given on the command line, for a mode
// of a command that does not use the model; none when none was.
const CLI::Option* givenModelOption(const ModelOptions& options);

// The design in the model, as the options give it (UsageError, model errors
// as UsageError). Without --sd or --cone-diameter the piston's area is not
// known: the level and the impedance do not depend on it, the excursion does.
struct ModelDesign {
  std::optional<model::Loudspeaker> speaker;
  model::DriverParameters each;  // one of the design's drivers, as given
  bool pistonKnown = false;
  double portSpeedLimit = model::kPortSpeedLimit;  // metres per second
  std::string driveText;                           // "2.83 V at 1 m, half space"
};
// needs_split: a figure needs Qes and Qms apart (--qes or --qms given); else
// they are split as any driver of that Qts would (the level does not care).
ModelDesign modelDesign(const Design& design, const ModelOptions& options, bool needs_split);

// The driver in the model and the drive, without a box: what a search needs.
// The parameters are those of the driver that stands for the arrangement's.
struct ModelDriver {
  model::DriverParameters parameters;
  model::DriverParameters each;  // one of the drivers, as given
  model::Drive drive;
  bool pistonKnown = false;
  double portSpeedLimit = model::kPortSpeedLimit;  // metres per second
  std::string driveText;
};
// The sheet: a driver file's full figures, where it has them.
ModelDriver modelDriver(const DriverRecord& each, const std::optional<model::DriverSheet>& sheet,
                        const model::DriverArrangement& arrangement, const ModelOptions& options,
                        bool needs_split);

// The box's losses and port as given: none where not given (the box's own
// defaults then); a sealed or passive-radiator box refuses a port and its
// loss. UsageError.
struct BoxExtras {
  std::optional<double> ql, qa, qp;
  std::optional<model::PortGeometry> port;
};
BoxExtras boxExtras(const ModelOptions& options, model::BoxKind kind);

// The driver's Re, Qes and piston diameter (inches) from the power screen's
// entries, for the model of the power and plot commands.
struct PowerEntriesForModel {
  std::optional<double> re, qes, diameter_in, excursion_pp_in, max_power_w;
};
// The drive: a power into Re when given, else the options' drive.
ModelDesign modelDesign(const Design& design, const ModelOptions& options,
                        const PowerEntriesForModel& entries, std::optional<double> drive_power_w);

}  // namespace sv::cli
