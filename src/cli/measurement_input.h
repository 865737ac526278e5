#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/output.h"
#include "model/impedance_fit.h"
#include "platform/platform.h"

// Measured impedance curves (ZMA files) on the command line: read, fitted,
// and set on a graph's frequencies.

namespace sv::cli {

// The curve in the file; FileFailure naming the file and the line.
model::ImpedanceCurve readImpedanceFile(const std::string& path, Files& files);

// --coil: plain (default) or lossy.
CLI::Option* addCoilOption(CLI::App& command, std::string& coil);
model::CoilModel coilOf(const std::string& coil);
const char* coilName(model::CoilModel coil);

// The fit of the file's curve over the band; FileFailure naming the file when
// the curve cannot be fitted.
model::ImpedanceFit fitImpedanceFile(const std::string& path, const model::ImpedanceCurve& curve,
                                     double from_hz, double to_hz, model::CoilModel coil);

// The measured magnitude at each frequency, between the samples on a
// logarithmic frequency axis; nothing outside the measured span.
std::vector<Figure> measuredOhmsAt(const model::ImpedanceCurve& curve,
                                   const std::vector<double>& frequencies_hz);

}  // namespace sv::cli
