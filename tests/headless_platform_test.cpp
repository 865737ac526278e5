#include "platform/headless_platform.h"

#include <gtest/gtest.h>

#include "core/program.h"
#include "core/prompts.h"
#include "core/screen_modes.h"

namespace sv {
namespace {

TEST(HeadlessPlatform, AKeyWaitIsAFaultNotAHang) {
  HeadlessPlatform machine;
  Program program(machine.platform());
  EXPECT_THROW(waitForKey(program), HeadlessFault);
  EXPECT_THROW(machine.platform().keyboard.pollKey(), HeadlessFault);
}

TEST(HeadlessPlatform, PrinterAndShellAreFaultsToo) {
  HeadlessPlatform machine;
  EXPECT_THROW(machine.platform().printer.printLine("x"), HeadlessFault);
  EXPECT_THROW(machine.platform().shell.run(), HeadlessFault);
}

TEST(HeadlessPlatform, PausesTakeNoTimeAndEveryModeIsDrawnOnTheModel) {
  HeadlessPlatform machine;
  Program program(machine.platform());
  pauseSeconds(program, 3600);  // would hang a test if it slept
  setScreenMode(program, ScreenMode::Color640x480);
  EXPECT_EQ(machine.screen().mode(), ScreenMode::Color640x480);
  EXPECT_EQ(machine.screen().widthPx(), 640);
}

TEST(HeadlessPlatform, DetectsAsAVga) {
  HeadlessPlatform machine;
  Program program(machine.platform());
  detectDisplay(program);
  EXPECT_EQ(program.settings.displayType, "VGA");
}

}  // namespace
}  // namespace sv
