#include "core/program.h"

#include <cmath>
#include <memory>
#include <random>

#include "core/errors.h"

namespace sv {

Program::Program(Platform& platform_in) : platform(platform_in) {
  auto generator = std::make_shared<std::mt19937_64>(0);
  random = [generator] { return std::generate_canonical<double, 53>(*generator); };
}

void applyStartUpValues(Program& program) {
  program.errorMode = ErrorMode::Report;
  program.versionTag = "VERSION 3.00";
  program.pi = 4 * std::atan(1.0);
  program.settings.plotResolution = 2;
  program.freqAxisFactor = static_cast<double>(0.05f);
  program.autoVideo = false;
}

void applyDefaultSettings(Settings& settings) {
  settings.displayType = "CGA";
  settings.textColor = 14;
  settings.backgroundColor = 1;
  settings.graphColor = 14;
  settings.graphBackground = 1;
  settings.plotColor = 15;
}

void raiseError(Program& program, int code) {
  program.errorCode = static_cast<std::int16_t>(code);
  if (program.errorMode == ErrorMode::Report) {
    reportError(program, code);
  } else {
    program.errorCode = 0;
  }
}

namespace {

long secondsToTicks(double seconds) {
  return std::lround(seconds * kTicksPerSecond);
}

}  // namespace

void pauseSeconds(Program& program, double seconds) {
  program.platform.clock.pauseTicks(secondsToTicks(seconds));
}

}  // namespace sv
