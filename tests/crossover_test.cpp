#include "utilities/crossover.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/program_error.h"

namespace sv {
namespace {

using testing::Field;
using testing::Throws;

// Woofer crossover 500 hertz, tweeter crossover 4000 hertz.
TEST(Crossover, TheThreeWayExampleFactors) {
  const double r = crossoverRatio(4000, 500);
  EXPECT_EQ(r, 8);
  EXPECT_NEAR(crossoverK(r), 2.020726, 1e-6);
  EXPECT_NEAR(midrangeCentre(4000, 500), 1414.2136, 1e-4);
}

TEST(Crossover, FailingSteps) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
  };
  const Case cases[] = {
      {"k of an r between 0 and 2", [] { crossoverK(1.5); }, err::kIllegalFunctionCall},
      {"k of a tweeter crossover below the woofer's", [] { crossoverK(0.5); },
       err::kIllegalFunctionCall},
      {"k of r exactly 2", [] { crossoverK(2); }, err::kDivisionByZero},
      {"k of no tweeter crossover", [] { crossoverK(0); }, err::kDivisionByZero},
      {"r of no woofer crossover", [] { crossoverRatio(4000, 0); }, err::kDivisionByZero},
      {"s of a negative r", [] { crossoverS(-1); }, err::kIllegalFunctionCall},
      {"a of an s of 0", [] { crossoverA(2, 0); }, err::kDivisionByZero},
      {"d of an r of 0", [] { crossoverD(2, 0); }, err::kDivisionByZero},
      {"g of an e of 0", [] { crossoverG(0, 1); }, err::kDivisionByZero},
      {"a capacitor of a factor of 0", [] { sectionCapacitor(0, 8, 3000); }, err::kDivisionByZero},
      {"a capacitor of no impedance", [] { sectionCapacitor(2, 0, 3000); }, err::kDivisionByZero},
      {"an inductor of no w", [] { sectionInductor(8, 2, 0); }, err::kDivisionByZero},
      {"stage 2 inductor of an e of 0", [] { midrangeStage2Inductor(8, 1, 3000, 0); },
       err::kDivisionByZero},
      {"stage 1 capacitor of a g of 0", [] { midrangeStage1Capacitor(1, 0, 8, 3000); },
       err::kDivisionByZero},
      {"two-way capacitor of no w", [] { twoWayCapacitor(8, 0); }, err::kDivisionByZero},
      {"two-way inductor of no w", [] { twoWayInductor(8, 0); }, err::kDivisionByZero},
      {"microfarads too large", [] { microfarads(1e303); }, err::kOverflow},
      {"millihenries too large", [] { millihenries(1e306); }, err::kOverflow},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(c.run, Throws<ProgramError>(Field(&ProgramError::code, c.code))) << c.what;
  }
}

}  // namespace
}  // namespace sv
