#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design_report.h"
#include "design/screens.h"
#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;
using test::reportCount;
using Lines = std::vector<std::string>;

DriverRecord reportDriver() {
  return {"WOOFER 12", 25, static_cast<double>(0.35f), 4, 0, 0};
}

void setDriver(Program& p) {
  p.driver = reportDriver();
}

// The lines every report begins with, for the driver of setDriver, then the rest.
Lines withHead(const std::string& type, const Lines& rest) {
  Lines lines = {"",
                 "",
                 "Driver name: WOOFER 12",
                 "Design type: " + type,
                 "Parameters-",
                 "  Free air resonance:  25.00 hertz",
                 "  Qts               :   0.3500",
                 "  Vas               :   4.0000",
                 ""};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

TEST(DesignReport, OptimumPortedDesign) {
  CurrentDesign d;
  d.designType = kOptimalPorted;
  d.boxVolume = 2.503;
  d.tuningFrequency = 28.766;
  d.ventedF3 = 30.437;
  d.sealedF3 = 99;  // left by an earlier sealed design
  EXPECT_EQ(designReport(reportDriver(), d),
            withHead("optimal ported",
                     {"Enclosure volume    :   2.50 cubic feet",
                      "Enclosure tuning    :  28.77 hertz", "Three dB down at    :  30.44 hertz"}));
}

TEST(DesignReport, SealedDesignPrintsFourLinesAfterTheVolume) {
  CurrentDesign d;
  d.designType = kSealed;
  d.boxVolume = 1.2345;
  d.sealedF3 = 48.125;
  d.qtc = 0.70712;
  d.alpha = 3.24;
  d.systemResonance = 47.12346;
  d.tuningFrequency = 28;  // left by an earlier ported design
  EXPECT_EQ(designReport(reportDriver(), d),
            withHead("sealed",
                     {"Enclosure volume    :   1.23 cubic feet",
                      "Three dB down at    :  48.13 hertz", "Qtc                 :   0.7071",
                      "Alpha               :   3.2400", "System resonance    :  47.1235 hertz"}));
}

TEST(DesignReport, ModifiedPortedDesignPrintsOnlyItsTuningWithThreeIntegerPositions) {
  CurrentDesign d;
  d.designType = kNonOptimalPorted;
  d.boxVolume = 3;
  d.tuningFrequency = 123.456;
  d.ventedF3 = 30.437;  // from an earlier optimum design
  EXPECT_EQ(designReport(reportDriver(), d),
            withHead("non-optimal, ported", {"Enclosure volume    :   3.00 cubic feet",
                                             "Enclosure tuning    : 123.46 hertz"}));
}

TEST(DesignReport, WithoutADesignTypeOnlyTheCommonLines) {
  EXPECT_EQ(designReport(reportDriver(), CurrentDesign{}),
            withHead("", {"Enclosure volume    :   0.00 cubic feet"}));
}

TEST(DesignReport, ValuesTooLargeForTheirMasksArePrintedInFullAfterAPercentSign) {
  DriverRecord driver = reportDriver();
  driver.qts = 10;
  driver.fs = 1234.5;
  CurrentDesign d;
  d.designType = kOptimalPorted;
  d.boxVolume = -100;
  const Lines lines = designReport(driver, d);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[5], "  Free air resonance: %1234.50 hertz");
  EXPECT_EQ(lines[6], "  Qts               :   %10.0000");
  EXPECT_EQ(lines[9], "Enclosure volume    :  %-100.00 cubic feet");
}

// The report lines are checked above; here, that they reach the printer.
TEST(DesignPrintout, ThePrinterTakesTheReportAndTheScreenIsLeftAlone) {
  Harness h;
  setDriver(h.program);
  CurrentDesign& d = h.program.design;
  d.designType = kOptimalPorted;
  d.boxVolume = 2.503;
  d.tuningFrequency = 28.766;
  d.ventedF3 = 30.437;
  printDesign(h.program);
  EXPECT_EQ(h.fake.printer.lines, designReport(h.program.driver, d));
  EXPECT_EQ(h.fake.printer.lines.size(), 12u);
  EXPECT_EQ(reportCount(h.fake.sound), 0);
  EXPECT_ROW(h.screen(), 1, "");
}

TEST(DesignPrintout, EveryLineThePrinterRefusesIsReportedOnce) {
  struct Case {
    int code;
    const char* advice;
  };
  for (const Case c : {Case{24, ""}, Case{27, "PLEASE CHECK PRINTER!"},
                       Case{25, "DEVICE FAULT- CHECK PRINTER!"}, Case{57, ""}}) {
    Harness h;
    setDriver(h.program);
    h.program.design.designType = kNonOptimalPorted;
    h.fake.printer.fail_code = c.code;
    h.screen().locate(3, 1);
    printDesign(h.program);
    const std::string code_line =
        "AN ERROR HAS OCCURRED- THE ERROR CODE= " + std::to_string(c.code);
    EXPECT_EQ(reportCount(h.fake.sound), 11) << c.code;
    EXPECT_ROW(h.screen(), 3, code_line);
    EXPECT_ROW(h.screen(), 4, *c.advice ? std::string(c.advice) : code_line);
    EXPECT_TRUE(h.fake.printer.lines.empty());
  }
}

// Refuses the lines whose numbers (counted from 1) it is given.
class RefusingPrinter : public Printer {
 public:
  explicit RefusingPrinter(std::vector<int> refused) : refused_(std::move(refused)) {}
  void printLine(const std::string& line) override {
    ++count_;
    for (int n : refused_) {
      if (n == count_) throw ProgramError{err::kDeviceTimeout};
    }
    lines.push_back(line);
  }
  Lines lines;

 private:
  std::vector<int> refused_;
  int count_ = 0;
};

TEST(DesignPrintout, AFailedLineIsLeftOutAndTheReportGoesOn) {
  Harness h;
  RefusingPrinter printer({6, 11});
  Platform platform{h.fake.screen, h.fake.display, h.fake.keyboard, h.fake.clock, h.fake.sound,
                    printer,       h.fake.files,   h.fake.shell,    h.fake.probe};
  Program program{platform};
  setDriver(program);
  program.design.designType = kOptimalPorted;
  program.design.boxVolume = 2.503;
  program.design.tuningFrequency = 28.766;
  program.design.ventedF3 = 30.437;
  printDesign(program);
  EXPECT_EQ(
      printer.lines,
      (Lines{"", "", "Driver name: WOOFER 12", "Design type: optimal ported", "Parameters-",
             "  Qts               :   0.3500", "  Vas               :   4.0000", "",
             "Enclosure volume    :   2.50 cubic feet", "Three dB down at    :  30.44 hertz"}));
  EXPECT_EQ(reportCount(h.fake.sound), 2);
  EXPECT_EQ(program.design.tuningFrequency, 28.766);
}

}  // namespace
}  // namespace sv
