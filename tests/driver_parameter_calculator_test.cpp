#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "driver/measured_parameters.h"
#include "driver/screens.h"
#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;
using test::promptRow;
using test::rows;
using test::ScriptExhausted;

struct Measurement {
  std::string name, re, fs, zmax, f1, f2, vb, fc;
};

void typeMeasurement(Harness& h, const Measurement& m) {
  for (const std::string* entry : {&m.name, &m.re, &m.fs, &m.zmax, &m.f1, &m.f2, &m.vb, &m.fc}) {
    h.keys().typeLine(*entry);
  }
}

const Measurement kExample{"WOOFER 10", "6", "25", "54", "20", "31.25", "1", "40"};

TEST(DriverParameterCalculator, ExampleInputScreenResultsAndReport) {
  Harness h;
  typeMeasurement(h, kExample);
  h.keys().type("y");
  std::vector<std::string> input;
  std::vector<std::string> results;
  h.keys().onWait = [&] {
    if (test::row(h.screen(), 3) == std::string(25, ' ') + "DRIVER PARAMETER CALCULATOR") {
      input = rows(h.screen());
    } else {
      results = rows(h.screen());
    }
  };
  DriverParameterCalculator(h.program);

  ASSERT_FALSE(input.empty());
  EXPECT_EQ(input[7], promptRow(" Enter driver name (default is )", "WOOFER 10"));
  EXPECT_EQ(input[9], promptRow(" Enter voice coil resistance in ohms (default is 0)", "6"));
  EXPECT_EQ(input[11], promptRow(" Enter free air resonance in Hertz (default is 0)", "25"));
  EXPECT_EQ(input[13], promptRow(" Enter Z in ohms at 25 Hertz (default is 0)", "54"));
  EXPECT_EQ(input[15], " Enter the frequency BELOW free air resonance where:");
  EXPECT_EQ(input[16], promptRow(" Z= 18 ohms (default is 0)", "20"));
  EXPECT_EQ(input[18], " Enter the frequency ABOVE free air resonance where:");
  EXPECT_EQ(input[19], promptRow(" Z= 18 ohms (default is 0)", "31.25"));
  EXPECT_EQ(input[21], promptRow(" Enter test box volume in cubic feet (default is 0)", "1"));
  EXPECT_EQ(input[23], promptRow(" Enter resonance of driver in box (default is 0)", "40"));
  for (int r : {1, 2, 4, 5, 6, 8, 10, 12, 14, 17, 20, 22}) EXPECT_EQ(input[r], "") << r;

  ASSERT_FALSE(results.empty());
  const std::vector<std::string> expected = {"",
                                             "",
                                             "",
                                             std::string(25, ' ') + "CALCULATED DRIVER PARAMETERS",
                                             "",
                                             "",
                                             " WOOFER 10",
                                             "",
                                             "",
                                             " Voice coil resistance =  6.00 ohms",
                                             " Free air resonance    = 25.00 hertz",
                                             " Qms (mechanical)      = 6.6667",
                                             " Qes (electrical)      = 0.8333",
                                             " Qts (total)           = 0.7407",
                                             " Vas (compliance)      =  1.79 cubic feet",
                                             "",
                                             "",
                                             " Do you want this data sent to the printer? (Y/N)",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "",
                                             ""};
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(results[static_cast<size_t>(r)], expected[static_cast<size_t>(r)]) << r;

  const std::vector<std::string> report = {
      "Calculated driver parameters for WOOFER 10",
      "",
      "Resistance (DC)      Re=  6.0 Ohms",
      "Free air resonance   Fs= 25.0 Hertz",
      "Q (mechanical)      Qms= 6.6667",
      "Q (electrical)      Qes= 0.8333",
      "Q (total driver)    Qts= 0.7407",
      "compliance          Vas=  1.79 cubic feet",
      "",
      "",
      "",
  };
  EXPECT_EQ(h.fake.printer.lines, report);
  EXPECT_EQ(test::reportCount(h.fake.sound), 0);

  const DriverRecord& d = h.program.driver;
  EXPECT_EQ(d.name, "WOOFER 10");
  EXPECT_EQ(d.voiceCoilResistance, 6);
  EXPECT_EQ(d.fs, 25);
  EXPECT_NEAR(d.qes, 5.0 / 6, 1e-12);
  EXPECT_NEAR(d.qts, 20.0 / 27, 1e-12);
  EXPECT_EQ(d.vas, complianceVolume(40, 25, 1));
}

TEST(DriverParameterCalculator, RefusingThePrinterKeepsTheNewValues) {
  for (const char* key : {"N", "\r", " "}) {
    Harness h;
    h.program.driver = DriverRecord{"OLD", 40, 0.5, 2, 8, 0.6};
    typeMeasurement(h, {"", "6", "25", "54", "20", "31.25", "1", "40"});
    h.keys().type(key);
    DriverParameterCalculator(h.program);
    EXPECT_TRUE(h.fake.printer.lines.empty());
    EXPECT_TRUE(h.keys().keys.empty());
    const DriverRecord& d = h.program.driver;
    EXPECT_EQ(d.name, "OLD");
    EXPECT_EQ(d.voiceCoilResistance, 6);
    EXPECT_EQ(d.fs, 25);
    EXPECT_NEAR(d.qes, 5.0 / 6, 1e-12);
    EXPECT_NEAR(d.qts, 20.0 / 27, 1e-12);
    EXPECT_NEAR(d.vas, 1.7924, 1e-4);
  }
}

TEST(DriverParameterCalculator, PromptsShowTheirNumbersInThePlainFormat) {
  struct Case {
    const char* re;
    const char* fs;
    const char* zmax;
    const char* zRow;     // row 13
    const char* bandRow;  // row 16
  };
  const Case cases[] = {
      {"6", "32.7", "54", " Enter Z in ohms at 32.70000076293945 Hertz (default is 0)",
       " Z= 18 ohms (default is 0)"},
      {".001", "25", ".01", " Enter Z in ohms at 25 Hertz (default is 0)",
       " Z= 3.162E-3 ohms (default is 0)"},
      {"10000", "25", "100", " Enter Z in ohms at 25 Hertz (default is 0)",
       " Z= 1000 ohms (default is 0)"},
      {"10", "25", "33.333", " Enter Z in ohms at 25 Hertz (default is 0)",
       " Z= 18.26 ohms (default is 0)"},
  };
  for (const Case& c : cases) {
    Harness h;
    for (const char* entry : {"", c.re, c.fs, c.zmax}) h.keys().typeLine(entry);
    EXPECT_THROW(DriverParameterCalculator(h.program), ScriptExhausted);
    EXPECT_ROW(h.screen(), 13, promptRow(c.zRow, c.zmax));
    EXPECT_ROW(h.screen(), 16, promptRow(c.bandRow, ""));
  }
}

TEST(DriverParameterCalculator, EmptyEntriesAreAskedAgainFirstAndTakeTheDefaultsLater) {
  Harness h;
  // First visit: an empty entry offers the default 0, which lies below the minimum.
  h.keys().typeLine("WOOFER");
  h.keys().enter();
  h.keys().typeLine("6");
  for (const char* entry : {"25", "54", "20", "31.25", "1", "40"}) h.keys().typeLine(entry);
  h.keys().type("n");
  DriverParameterCalculator(h.program);
  EXPECT_EQ(h.program.driver.voiceCoilResistance, 6);
  const MeasurementInputs& m = h.program.measurement;
  EXPECT_EQ(m.impedanceAtFs, 54);
  EXPECT_EQ(m.lowerFrequency, 20);
  EXPECT_EQ(m.upperFrequency, 31.25);
  EXPECT_EQ(m.testBoxVolume, 1);
  EXPECT_EQ(m.boxResonance, 40);

  // Second visit: every empty entry takes the remembered value.
  h.program.driver.qes = 0;
  h.program.driver.qts = 0;
  h.program.driver.vas = 0;
  for (int i = 0; i < 8; ++i) h.keys().enter();
  std::vector<std::string> input;
  h.keys().onWait = [&] {
    if (test::row(h.screen(), 3).find("DRIVER PARAMETER CALCULATOR") != std::string::npos) {
      input = rows(h.screen());
    }
  };
  EXPECT_THROW(DriverParameterCalculator(h.program), ScriptExhausted);
  EXPECT_EQ(input[7], promptRow(" Enter driver name (default is WOOFER)", ""));
  EXPECT_EQ(input[9], promptRow(" Enter voice coil resistance in ohms (default is 6)", ""));
  EXPECT_EQ(input[11], promptRow(" Enter free air resonance in Hertz (default is 25)", ""));
  EXPECT_EQ(input[13], promptRow(" Enter Z in ohms at 25 Hertz (default is 54)", ""));
  EXPECT_EQ(input[16], promptRow(" Z= 18 ohms (default is 20)", ""));
  EXPECT_EQ(input[19], promptRow(" Z= 18 ohms (default is 31.25)", ""));
  EXPECT_EQ(input[21], promptRow(" Enter test box volume in cubic feet (default is 1)", ""));
  EXPECT_EQ(input[23], promptRow(" Enter resonance of driver in box (default is 40)", ""));
  EXPECT_ROW(h.screen(), 11, " Qms (mechanical)      = 6.6667");
  EXPECT_ROW(h.screen(), 12, " Qes (electrical)      = 0.8333");
  EXPECT_ROW(h.screen(), 13, " Qts (total)           = 0.7407");
  EXPECT_ROW(h.screen(), 14, " Vas (compliance)      =  1.79 cubic feet");
}

TEST(DriverParameterCalculator, EqualBandEdgesFailQmsAndThenQts) {
  Harness h;
  h.program.driver.qts = 0.5;
  // A first visit with good entries leaves a Qms behind that must not reappear.
  typeMeasurement(h, kExample);
  h.keys().type("n");
  DriverParameterCalculator(h.program);
  h.program.driver.qts = 0.5;

  typeMeasurement(h, {"", "", "", "", "20", "20", "", ""});
  h.keys().type("n");
  DriverParameterCalculator(h.program);
  // Qms divides by zero; Qes is then 0 / 8; Qts is 0 / 0 and keeps its value.
  EXPECT_EQ(test::reportCount(h.fake.sound), 2);
  EXPECT_ROW(h.screen(), 11, " Qms (mechanical)      = 0.0000");
  EXPECT_ROW(h.screen(), 12, " Qes (electrical)      = 0.0000");
  EXPECT_ROW(h.screen(), 13, " Qts (total)           = 0.5000");
  EXPECT_ROW(h.screen(), 14, " Vas (compliance)      =  1.79 cubic feet");
  EXPECT_EQ(h.program.driver.qes, 0);
  EXPECT_EQ(h.program.driver.qts, 0.5);
}

TEST(DriverParameterCalculator, ImpedanceEqualToResistanceFailsQes) {
  Harness h;
  h.program.driver.qes = 0.3;
  typeMeasurement(h, {"", "6", "25", "6", "20", "30", "1", "40"});
  h.keys().type("n");
  std::vector<std::string> atFrequency;
  h.keys().onWait = [&] {
    if (h.keys().keys.size() == 6) atFrequency = rows(h.screen());  // at the box volume
  };
  DriverParameterCalculator(h.program);
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
  // The report stands where the cursor was, below the last frequency question.
  EXPECT_EQ(atFrequency[16], promptRow(" Z= 6 ohms (default is 0)", "20"));
  EXPECT_EQ(atFrequency[21], "AN ERROR HAS OCCURRED- THE ERROR CODE= 11");
  EXPECT_EQ(atFrequency[22], "DIVISION BY ZERO ERROR!");
  EXPECT_ROW(h.screen(), 11, " Qms (mechanical)      = 2.5000");
  EXPECT_ROW(h.screen(), 12, " Qes (electrical)      = 0.3000");
  EXPECT_ROW(h.screen(), 13, " Qts (total)           = 0.2679");
  EXPECT_EQ(h.program.driver.qes, 0.3);
}

TEST(DriverParameterCalculator, OddMeasurementsAreShownAsComputed) {
  Harness h;
  // Fc equal to Fs, f2 below f1, a Qms too wide for its mask.
  typeMeasurement(h, {"", "6", "25", "54", "30", "25", "1", "25"});
  h.keys().type("n");
  DriverParameterCalculator(h.program);
  EXPECT_EQ(test::reportCount(h.fake.sound), 0);
  EXPECT_ROW(h.screen(), 11, " Qms (mechanical)      = %-15.0000");
  EXPECT_ROW(h.screen(), 12, " Qes (electrical)      = %-1.8750");
  EXPECT_ROW(h.screen(), 14, " Vas (compliance)      =  0.00 cubic feet");

  typeMeasurement(h, {"", "6", "25", "54", "20", "30", "1", "40"});
  h.keys().type("n");
  DriverParameterCalculator(h.program);
  EXPECT_ROW(h.screen(), 11, " Qms (mechanical)      = 7.5000");
  typeMeasurement(h, {"", "6", "25", "54", "20", "25", "1", "40"});
  h.keys().type("n");
  DriverParameterCalculator(h.program);
  EXPECT_ROW(h.screen(), 11, " Qms (mechanical)      = %15.0000");
}

TEST(DriverParameterCalculator, EachFailingPrinterLineIsReported) {
  Harness h;
  h.fake.printer.fail_code = 27;
  typeMeasurement(h, kExample);
  h.keys().type("Y");
  DriverParameterCalculator(h.program);
  EXPECT_TRUE(h.fake.printer.lines.empty());
  EXPECT_EQ(test::reportCount(h.fake.sound), 11);
  EXPECT_TRUE(h.keys().keys.empty());
  EXPECT_EQ(h.program.driver.name, "WOOFER 10");
}

}  // namespace
}  // namespace sv
