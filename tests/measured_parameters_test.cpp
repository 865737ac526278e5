#include "driver/measured_parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/program_error.h"

namespace sv {
namespace {

using testing::Field;
using testing::Throws;

// Re 6, Fs 25, Zmax 54, f1 20, f2 31.25, a test box of 1 cubic foot, Fc 40.
TEST(MeasuredParameters, TheExampleMeasurement) {
  const double r0 = impedanceRatio(54, 6);
  EXPECT_EQ(r0, 9);
  EXPECT_EQ(bandEdgeImpedance(6, r0), 18);
  const double qms = mechanicalQ(r0, 25, 20, 31.25);
  EXPECT_DOUBLE_EQ(qms, 20.0 / 3);
  const double qes = electricalQ(qms, r0);
  EXPECT_DOUBLE_EQ(qes, 5.0 / 6);
  EXPECT_DOUBLE_EQ(totalQ(qes, qms), 20.0 / 27);
  // The factor 1.149 is a single-precision value.
  EXPECT_DOUBLE_EQ(complianceVolume(40, 25, 1), (1.6 * 1.6 - 1) * static_cast<double>(1.149f));
}

TEST(MeasuredParameters, FailingSteps) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
  };
  const Case cases[] = {
      {"no resistance", [] { impedanceRatio(54, 0); }, err::kDivisionByZero},
      {"a negative ratio", [] { bandEdgeImpedance(6, -1); }, err::kIllegalFunctionCall},
      {"equal band edges", [] { mechanicalQ(9, 25, 20, 20); }, err::kDivisionByZero},
      {"a negative ratio for Qms", [] { mechanicalQ(-1, 25, 20, 30); }, err::kIllegalFunctionCall},
      {"Zmax equal to Re", [] { electricalQ(2.5, 1); }, err::kDivisionByZero},
      {"Qes and Qms both 0", [] { totalQ(0, 0); }, err::kDivisionByZero},
      {"a product too large", [] { totalQ(1e200, 1e200); }, err::kOverflow},
      {"no Fs", [] { complianceVolume(40, 0, 1); }, err::kDivisionByZero},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(c.run, Throws<ProgramError>(Field(&ProgramError::code, c.code))) << c.what;
  }
}

}  // namespace
}  // namespace sv
