#include "core/errors.h"

#include <gtest/gtest.h>

#include "core/checked_math.h"
#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;

TEST(ReportError, ToneTextAndPause) {
  Harness h;
  h.screen().locate(5, 1);
  reportError(h.program, 11);
  const auto& notes = h.fake.sound.notes;
  ASSERT_EQ(notes.size(), 112u);
  EXPECT_EQ(notes.front().frequency_hz, 150);
  EXPECT_EQ(notes[110].frequency_hz, 40);
  EXPECT_DOUBLE_EQ(notes[50].duration_ticks, 0.02);
  EXPECT_EQ(notes.back().frequency_hz, 40);
  EXPECT_EQ(notes.back().duration_ticks, 5);
  EXPECT_ROW(h.screen(), 5, "AN ERROR HAS OCCURRED- THE ERROR CODE= 11");
  EXPECT_EQ(h.screen().rowText(5).substr(38, 4), " 11 ");
  EXPECT_ROW(h.screen(), 6, "DIVISION BY ZERO ERROR!");
  EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{36});
  EXPECT_EQ(h.program.errorCode, 0);
}

TEST(ReportError, AdviceLinesByCode) {
  struct Case {
    int code;
    const char* line;
  };
  const Case cases[] = {{6, "OVERFLOW ERROR!"},
                        {11, "DIVISION BY ZERO ERROR!"},
                        {27, "PLEASE CHECK PRINTER!"},
                        {25, "DEVICE FAULT- CHECK PRINTER!"},
                        {53, "DATA FILE(S) NOT FOUND"},
                        {61, "DISK IS FULL!"},
                        {67, "TOO MANY FILES!"},
                        {71, "DRIVE NOT READY- CHECK DRIVE!"},
                        {72, "DISK MEDIA ERROR- CHECK MEDIA!"},
                        {62, ""},
                        {5, ""},
                        {24, ""}};
  for (const auto& c : cases) {
    Harness h;
    h.screen().locate(3, 1);
    reportError(h.program, c.code);
    EXPECT_ROW(h.screen(), 3, "AN ERROR HAS OCCURRED- THE ERROR CODE= " + std::to_string(c.code));
    EXPECT_ROW(h.screen(), 4, c.line);
    EXPECT_EQ(h.screen().row(), c.line[0] ? 5 : 4);
  }
}

TEST(Step, AFailedStepLeavesItsTargetAndTheNextStepRuns) {
  Harness h;
  double target = 1.5;
  double next = 0;
  step(h.program, [&] { target = divide(1, 0); });
  step(h.program, [&] { next = divide(6, 3); });
  EXPECT_EQ(target, 1.5);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
}

TEST(Step, SilentModeReportsNothing) {
  Harness h;
  h.program.errorMode = ErrorMode::Silent;
  step(h.program, [&] { squareRoot(-1); });
  EXPECT_TRUE(h.fake.sound.notes.empty());
  EXPECT_TRUE(h.fake.clock.pauses.empty());
}

TEST(Step, RunningOutOfMemoryIsCode7AndTheNextStepRuns) {
  Harness h;
  bool next = false;
  h.screen().locate(5, 1);
  step(h.program, [&] { throw std::bad_alloc(); });
  step(h.program, [&] { next = true; });
  EXPECT_TRUE(next);
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
  EXPECT_ROW(h.screen(), 5, "AN ERROR HAS OCCURRED- THE ERROR CODE= 7");
  EXPECT_ROW(h.screen(), 6, "");

  h.program.errorMode = ErrorMode::Silent;
  step(h.program, [&] { throw std::bad_alloc(); });
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
}

TEST(CheckedMath, CodesOfTheOldRuntime) {
  auto code = [](auto f) {
    try {
      f();
    } catch (const ProgramError& e) {
      return e.code;
    }
    return 0;
  };
  EXPECT_EQ(code([] { divide(1, 0); }), 11);
  EXPECT_EQ(code([] { divide(0, 0); }), 11);
  EXPECT_EQ(code([] { squareRoot(-0.5); }), 5);
  EXPECT_EQ(code([] { log10Checked(0); }), 5);
  EXPECT_EQ(code([] { power(-2, 0.5); }), 5);
  EXPECT_EQ(code([] { divide(1e308, 1e-308); }), 6);
  EXPECT_EQ(code([] { power(10, 400); }), 6);
  EXPECT_EQ(code([] { power(0.35, 3.3); }), 0);
}

}  // namespace
}  // namespace sv
