#include "model/driver_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The figures that follow from a driver's stated ones, against the textbook
// relations worked by hand (air of 1.18 kg/m^3 and 345 m/s).

namespace sv::model {
namespace {

using Q = Quantity;

DriverSheet stated(const std::vector<std::pair<Q, double>>& figures) {
  DriverSheet s;
  for (const auto& [q, value] : figures) s.state(q, value);
  return s;
}

TEST(DriverSheet, DerivesWhatFollowsFromTheStatedFigures) {
  struct Case {
    const char* what;
    std::vector<std::pair<Q, double>> given;
    Q derived;
    double expected;
  };
  const Case cases[] = {
      {"Qts = Qes Qms / (Qes + Qms)", {{Q::Qes, 0.45}, {Q::Qms, 3.5}}, Q::Qts, 0.39873417721518983},
      {"Qes = Qts Qms / (Qms - Qts)", {{Q::Qts, 0.4}, {Q::Qms, 4}}, Q::Qes, 0.4 * 4 / 3.6},
      {"Sd = pi Dd^2 / 4", {{Q::Dd, 0.2}}, Q::Sd, 0.031415926535897934},
      {"Cms = Vas / (rho c^2 Sd^2)",
       {{Q::Vas, 0.07}, {Q::Sd, 0.022}},
       Q::Cms,
       0.001029751613024993},
      {"Vas = rho c^2 Sd^2 Cms", {{Q::Cms, 1e-3}, {Q::Sd, 0.022}}, Q::Vas, 0.067977558},
      {"Fs = 1 / (2 pi sqrt(Mms Cms))",
       {{Q::Mms, 0.03}, {Q::Cms, 1e-3}},
       Q::Fs,
       29.057584156627364},
      {"Bl = sqrt(2 pi Fs Mms Re / Qes)",
       {{Q::Fs, 30}, {Q::Mms, 0.03}, {Q::Re, 6}, {Q::Qes, 0.45}},
       Q::Bl,
       8.683215054699211},
      {"Rms = 2 pi Fs Mms / Qms",
       {{Q::Fs, 30}, {Q::Mms, 0.03}, {Q::Qms, 3.5}},
       Q::Rms,
       1.615676221846179},
      {"eta0 = 4 pi^2 Fs^3 Vas / (c^3 Qes)",
       {{Q::Fs, 30}, {Q::Vas, 0.07}, {Q::Qes, 0.45}},
       Q::Eta0,
       0.00403786450753681},
      {"SPL = 10 log10(rho c eta0 / (2 pi p0^2))",
       {{Q::Fs, 30}, {Q::Vas, 0.07}, {Q::Qes, 0.45}},
       Q::Spl,
       88.15612984587631},
      {"EBP = Fs / Qes", {{Q::Fs, 30}, {Q::Qes, 0.45}}, Q::Ebp, 30 / 0.45},
      {"Vd = Sd Xmax", {{Q::Sd, 0.022}, {Q::Xmax, 0.005}}, Q::Vd, 0.022 * 0.005},
      // Two steps: Sd from the diameter, then Cms from Vas through it.
      {"Cms through Sd from Dd",
       {{Q::Vas, 0.07}, {Q::Dd, 0.2}},
       Q::Cms,
       0.07 / (1.18 * 345 * 345 * 0.031415926535897934 * 0.031415926535897934)},
  };
  for (const Case& c : cases) {
    DriverSheet s = stated(c.given);
    deriveMissing(s);
    ASSERT_TRUE(s.value(c.derived)) << c.what;
    EXPECT_NEAR(*s.value(c.derived), c.expected, 1e-12 * std::fabs(c.expected)) << c.what;
    EXPECT_TRUE(s[c.derived].derived) << c.what;
    for (const auto& [q, value] : c.given) {
      EXPECT_FALSE(s[q].derived) << c.what;
      EXPECT_EQ(*s.value(q), value) << c.what;
    }
  }
}

TEST(DriverSheet, TellsASetThatContradictsItselfBeyondItsRounding) {
  struct Case {
    const char* what;
    std::vector<std::pair<Q, double>> given;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      // 0.3987 given as 0.4: within the 0.5% allowed beside the figures' rounding.
      {"Qts as the figures round it", {{Q::Qts, 0.4}, {Q::Qes, 0.45}, {Q::Qms, 3.5}}, {}},
      {"Qts off by 8%",
       {{Q::Qts, 0.43}, {Q::Qes, 0.45}, {Q::Qms, 3.5}},
       {"Qts 0.43 is not Qes*Qms/(Qes+Qms) = 0.3987 (Qes 0.45, Qms 3.5)"}},
      {"Fs off its mass and compliance",
       {{Q::Fs, 36}, {Q::Mms, 0.03}, {Q::Cms, 1e-3}},
       {"Fs 36 Hz is not 1/(2*pi*sqrt(Mms*Cms)) = 29.06 Hz (Mms 30 g, Cms 1 mm/N)"}},
      // Cms follows from Vas and Sd; with the stated mass it gives another Fs.
      {"Fs off a compliance that Vas and Sd give",
       {{Q::Fs, 36}, {Q::Mms, 0.03}, {Q::Vas, 0.07}, {Q::Sd, 0.022}},
       {"Fs 36 Hz is not 1/(2*pi*sqrt(Mms*Cms)) = 28.63 Hz (Mms 30 g, Cms 1.03 mm/N)"}},
      {"Vas off Cms and Sd",
       {{Q::Vas, 0.08}, {Q::Cms, 1e-3}, {Q::Sd, 0.022}},
       {"Vas 80 L is not rho*c^2*Sd^2*Cms = 67.98 L (Cms 1 mm/N, Sd 220 cm^2)"}},
      {"Qes below Qts", {{Q::Qts, 0.4}, {Q::Qes, 0.35}}, {"Qes 0.35 is not above Qts 0.4"}},
      // A figure derived from the one checked agrees with it by construction.
      {"Qes derived from Qts", {{Q::Qts, 0.4}, {Q::Qms, 3.5}}, {}},
  };
  for (const Case& c : cases) {
    DriverSheet s = stated(c.given);
    deriveMissing(s);
    EXPECT_EQ(contradictions(s), c.told) << c.what;
    for (const auto& [q, value] : c.given) EXPECT_EQ(*s.value(q), value) << c.what;
  }
}

}  // namespace
}  // namespace sv::model
