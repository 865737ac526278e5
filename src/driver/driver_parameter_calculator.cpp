#include "core/checked_math.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "core/records.h"

namespace sv {

namespace {

// A number as the prompts embed it: the plain format without its trailing blank.
std::string embedded(double value, int digits) {
  std::string text = formatPlain(value, digits);
  text.pop_back();
  return text;
}

// The band-edge question, shown for both frequencies.
std::string bandEdgeText(double impedance) {
  return "Z=" + embedded(impedance, 4) + " ohms";
}

void printReport(Program& program, double qms) {
  const DriverRecord& d = program.driver;
  const std::string lines[] = {
      "Calculated driver parameters for " + d.name,
      "",
      formatMask("Resistance (DC)      Re= ##.# Ohms", d.voiceCoilResistance),
      formatMask("Free air resonance   Fs= ##.# Hertz", d.fs),
      formatMask("Q (mechanical)      Qms= #.####", qms),
      formatMask("Q (electrical)      Qes= #.####", d.qes),
      formatMask("Q (total driver)    Qts= #.####", d.qts),
      formatMask("compliance          Vas= ##.## cubic feet", d.vas),
      "",
      "",
      "",
  };
  // A failing line is reported and the report goes on with the next one.
  for (const std::string& line : lines) {
    step(program, [&] { program.platform.printer.printLine(line); });
  }
}

}  // namespace

void DriverParameterCalculator(Program& program) {
  DriverRecord& d = program.driver;
  MeasurementInputs& m = program.measurement;
  // Working values of this visit only: a failed step leaves them at 0, never
  // at a figure of an earlier visit.
  double r0 = 0;
  double bandEdge = 0;
  double qms = 0;

  clearScreen(program);
  printLineAt(program, 3, 26, "DRIVER PARAMETER CALCULATOR");
  endLines(program, 3);

  d.name = promptDriverName(program, d.name, -1);
  promptField(program, "Enter voice coil resistance in ohms", d.voiceCoilResistance, 0.001f, 10000);
  promptField(program, "Enter free air resonance in Hertz", d.fs, 1, 999);
  m.impedanceAtFs = promptNumber(program, "Enter Z in ohms at" + embedded(d.fs, 16) + " Hertz",
                                 static_cast<float>(m.impedanceAtFs), 0.01f, 999);
  step(program, [&] { r0 = divide(m.impedanceAtFs, d.voiceCoilResistance); });
  step(program, [&] { bandEdge = checked(d.voiceCoilResistance * squareRoot(r0)); });

  printLine(program, " Enter the frequency BELOW free air resonance where:");
  m.lowerFrequency =
      promptNumber(program, bandEdgeText(bandEdge), static_cast<float>(m.lowerFrequency), 1, 999);
  printLine(program, " Enter the frequency ABOVE free air resonance where:");
  m.upperFrequency =
      promptNumber(program, bandEdgeText(bandEdge), static_cast<float>(m.upperFrequency), 1, 999);

  step(program,
       [&] { qms = divide(checked(squareRoot(r0) * d.fs), m.upperFrequency - m.lowerFrequency); });
  step(program, [&] { d.qes = divide(qms, r0 - 1); });
  step(program, [&] { d.qts = divide(checked(d.qes * qms), d.qes + qms); });

  promptField(program, "Enter test box volume in cubic feet", m.testBoxVolume, 0.01f, 999);
  promptField(program, "Enter resonance of driver in box", m.boxResonance, static_cast<float>(d.fs),
              999);
  step(program, [&] {
    const double ratio = divide(m.boxResonance, d.fs);
    d.vas = checked((ratio * ratio - 1) * 1.149f * m.testBoxVolume);
  });

  clearScreen(program);
  printLineAt(program, 3, 26, "CALCULATED DRIVER PARAMETERS");
  printLineAt(program, 6, 2, d.name);
  endLines(program, 2);
  printLine(program, formatMask(" Voice coil resistance = ##.## ohms", d.voiceCoilResistance));
  printLine(program, formatMask(" Free air resonance    = ##.## hertz", d.fs));
  printLine(program, formatMask(" Qms (mechanical)      = #.####", qms));
  printLine(program, formatMask(" Qes (electrical)      = #.####", d.qes));
  printLine(program, formatMask(" Qts (total)           = #.####", d.qts));
  printLine(program, formatMask(" Vas (compliance)      = ##.## cubic feet", d.vas));
  endLines(program, 2);
  printLine(program, " Do you want this data sent to the printer? (Y/N)");
  if (isKey(waitForKey(program), 'Y')) printReport(program, qms);
}

}  // namespace sv
