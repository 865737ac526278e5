#include "utilities/volume_units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/program_error.h"

namespace sv {
namespace {

using testing::Field;
using testing::Throws;

TEST(VolumeUnits, FailingSteps) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
  };
  const Case cases[] = {
      {"a number too large for a double", [] { volumeOfEntry("1E400L"); }, err::kOverflow},
      {"cubic feet beyond single precision", [] { litresToCubicFeet(1e40); }, err::kOverflow},
      {"litres beyond single precision", [] { cubicFeetToLitres(1e39); }, err::kOverflow},
      {"negative litres beyond single precision", [] { cubicFeetToLitres(-1e39); }, err::kOverflow},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(c.run, Throws<ProgramError>(Field(&ProgramError::code, c.code))) << c.what;
  }
}

}  // namespace
}  // namespace sv
