#include "core/screen_modes.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"

namespace sv {
namespace {

using test::Harness;

constexpr const char* kCaution1 = "CAUTION: Video type not identified, please set set manually...";
constexpr const char* kCaution2 = "         See program documentation!";

struct ProbeCase {
  const char* name;
  std::uint16_t vga_ax;
  std::uint16_t equipment_ax;
  std::uint16_t mode_ax;
  std::uint8_t ega_info;
  std::vector<std::uint8_t> mono_reads;
  const char* type;  // what displayType becomes
  bool caution;
  int mono_reads_made;
};

TEST(DetectDisplay, EveryBranch) {
  const ProbeCase cases[] = {
      {"VGA", 0x001B, 0x0030, 7, 0, {}, "VGA", false, 0},
      {"VGA with other bits", 0x121F, 0x0030, 7, 0, {}, "VGA", false, 0},
      {"VGA bits incomplete", 0x001A, 0x0020, 3, 0, {}, "CGA", false, 0},
      {"EGA beats monochrome equipment", 0x0000, 0x0030, 7, 0x60, {}, "EGA", false, 0},
      {"EGA", 0x0000, 0x0000, 3, 0x01, {}, "EGA", false, 0},
      {"Hercules at the second reading", 0x0000, 0x0030, 7, 0, {0x00, 0x80}, "HERC", false, 2},
      {"Hercules at the last reading", 0x0000, 0x0030, 7, 0,
       [] {
         std::vector<std::uint8_t> r(1000, 0x7F);
         r[999] = 0xFF;
         return r;
       }(),
       "HERC", false, 1000},
      {"MDA", 0x0000, 0x0030, 7, 0, {0x7F}, "CGA", true, 1000},
      {"COMPAQ", 0x0000, 0x0020, 2, 0, {}, "CGA", true, 0},
      {"COMPAQ, high byte of AX ignored", 0x0000, 0x0020, 0x5002, 0, {}, "CGA", true, 0},
      {"CGA", 0x0000, 0x0020, 3, 0, {}, "CGA", false, 0},
      {"own BIOS, mode 2", 0x0000, 0x0000, 2, 0, {}, "CGA", true, 0},
      {"own BIOS, mode 3", 0x0000, 0x0000, 3, 0, {}, "CGA", false, 0},
      {"40 columns colour", 0x0000, 0x0010, 1, 0, {}, "CGA", true, 0},
      {"other equipment bits ignored", 0x0000, 0xFFEF, 3, 0, {0x80}, "CGA", false, 0},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    test::FakeProbe& probe = h.fake.probe;
    probe.vga_ax = c.vga_ax;
    probe.equipment_ax = c.equipment_ax;
    probe.mode_ax = c.mode_ax;
    probe.ega_info = c.ega_info;
    probe.mono_status_reads = c.mono_reads;
    h.program.settings.displayType = "AUTO";
    h.program.autoVideo = true;
    h.screen().locate(5, 1);
    detectDisplay(h.program);
    EXPECT_EQ(h.program.settings.displayType, c.type);
    EXPECT_TRUE(h.program.autoVideo);
    EXPECT_EQ(probe.mono_reads, c.mono_reads_made);
    if (c.caution) {
      EXPECT_EQ(h.fake.sound.beeps, 1);
      EXPECT_ROW(h.screen(), 5, kCaution1);
      EXPECT_ROW(h.screen(), 6, kCaution2);
      EXPECT_EQ(h.screen().row(), 7);
      EXPECT_EQ(h.screen().col(), 1);
      EXPECT_EQ(h.fake.clock.pauses, std::vector<long>{55});
    } else {
      EXPECT_EQ(h.fake.sound.beeps, 0);
      EXPECT_ROW(h.screen(), 5, "");
      EXPECT_TRUE(h.fake.clock.pauses.empty());
    }
  }
}

TEST(DetectDisplay, VgaAsksNothingElse) {
  Harness h;
  h.fake.probe.vga_ax = 0x1B;
  detectDisplay(h.program);
  EXPECT_EQ(h.fake.probe.queries, 1);
  EXPECT_EQ(h.program.settings.displayType, "VGA");
}

TEST(DetectDisplay, CautionAtTheCursorScrollsAtTheBottom) {
  Harness h;
  h.fake.probe.equipment_ax = 0x10;
  h.screen().locate(24, 1);
  h.screen().print("above");
  h.screen().locate(25, 1);
  detectDisplay(h.program);
  EXPECT_ROW(h.screen(), 22, "above");
  EXPECT_ROW(h.screen(), 23, kCaution1);
  EXPECT_ROW(h.screen(), 24, kCaution2);
  EXPECT_ROW(h.screen(), 25, "");
}

TEST(SetScreenMode, AnotherModeClearsHomesShowsPageZeroAndResetsColours) {
  Harness h;
  ScreenModel& s = h.screen();
  setColors(h.program, 14, 1);
  s.locate(10, 10);
  s.print("text");
  setScreenMode(h.program, ScreenMode::Color640x350);
  EXPECT_EQ(s.mode(), ScreenMode::Color640x350);
  EXPECT_EQ(s.foreground(), 7);
  EXPECT_EQ(s.background(), 0);
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(s.shownPage(), 0);
  EXPECT_EQ(s.drawPage(), 0);
  setColors(h.program, 15, 1);
  s.setDrawPage(1);
  s.setShownPage(1);
  s.line(0, 0, 100, 100);
  setScreenMode(h.program, ScreenMode::Color640x200);
  EXPECT_EQ(s.shownPage(), 0);
  EXPECT_EQ(s.drawPage(), 0);
  EXPECT_EQ(s.pixel(1, 50, 50), 0);
  EXPECT_EQ(s.foreground(), 7);
  EXPECT_EQ(s.background(), 0);
  setScreenMode(h.program, ScreenMode::Text80);
  EXPECT_EQ(s.foreground(), 7);
  EXPECT_EQ(s.background(), 0);
  EXPECT_ROW(s, 10, "");
}

TEST(SetScreenMode, TheModeAlreadyShownChangesNothing) {
  Harness h;
  ScreenModel& s = h.screen();
  s.locate(3, 4);
  s.print("kept");
  setScreenMode(h.program, ScreenMode::Text80);
  EXPECT_ROW(s, 3, "   kept");
  EXPECT_EQ(s.foreground(), 14);  // the harness set the CGA text colours
  EXPECT_EQ(s.background(), 1);
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.col(), 8);

  setScreenMode(h.program, ScreenMode::Color640x350);
  setColors(h.program, 12, 2);
  s.setDrawPage(1);
  s.line(0, 0, 10, 0);
  setScreenMode(h.program, ScreenMode::Color640x350);
  EXPECT_EQ(s.foreground(), 12);
  EXPECT_EQ(s.drawPage(), 1);
  EXPECT_EQ(s.pixel(1, 5, 0), 12);
}

TEST(SetScreenMode, TheFirstSwitchOfTheRunResetsColours) {
  test::FakePlatform fake;
  Program program{fake.platform};
  fake.screen.setTextColours(14, 1);
  setScreenMode(program, ScreenMode::Text80);
  EXPECT_EQ(fake.screen.foreground(), 7);
  EXPECT_EQ(fake.screen.background(), 0);
}

TEST(SetScreenMode, AModeTheDisplayCannotShowIsErrorFive) {
  Harness h;
  h.fake.display.unsupported.insert(ScreenMode::Color640x480);
  h.screen().locate(4, 1);
  step(h.program, [&] { setScreenMode(h.program, ScreenMode::Color640x480); });
  EXPECT_EQ(h.screen().mode(), ScreenMode::Text80);
  EXPECT_EQ(test::reportCount(h.fake.sound), 1);
  EXPECT_ROW(h.screen(), 4, "AN ERROR HAS OCCURRED- THE ERROR CODE= 5");
  EXPECT_EQ(h.screen().foreground(), 14);
}

TEST(SetColors, TextModeRanges) {
  struct Case {
    int fg, bg;
    bool ok;
  };
  const Case cases[] = {{0, 0, true},   {31, 15, true}, {32, 0, false}, {-1, 0, false},
                        {0, 16, false}, {0, -1, false}, {17, 9, true}};
  for (const Case& c : cases) {
    Harness h;
    try {
      setColors(h.program, c.fg, c.bg);
      EXPECT_TRUE(c.ok) << c.fg << "," << c.bg;
      EXPECT_EQ(h.screen().foreground(), c.fg);
      EXPECT_EQ(h.screen().background(), c.bg);
    } catch (const ProgramError& e) {
      EXPECT_FALSE(c.ok) << c.fg << "," << c.bg;
      EXPECT_EQ(e.code, 5);
      EXPECT_EQ(h.screen().foreground(), 14);
      EXPECT_EQ(h.screen().background(), 1);
    }
  }
}

TEST(SetColors, SixteenColourGraphicsTakesModuli) {
  Harness h;
  setScreenMode(h.program, ScreenMode::Color640x350);
  setColors(h.program, 17, 65);
  EXPECT_EQ(h.screen().foreground(), 1);
  EXPECT_EQ(h.screen().background(), 1);
  EXPECT_EQ(h.screen().colourRgb(0), egaPaletteRgb(1));
  setColors(h.program, 14, 14);
  EXPECT_EQ(h.screen().colourRgb(0), 0xAAAA55u);  // 14: dark yellow plus a third of blue
  EXPECT_EQ(h.screen().colourRgb(14), 0xFFFF55u);
}

TEST(SetColors, TwoColourModesTakeNone) {
  Harness h;
  setScreenMode(h.program, ScreenMode::Mono640x200);
  EXPECT_THROW(setColors(h.program, 7, 0), ProgramError);
  EXPECT_EQ(h.screen().colourRgb(1), 0xFFFFFFu);
}

TEST(ApplyTextColours, OnlyTypesEndingInGA) {
  for (const char* type : {"CGA", "EGA", "VGA", "HERC", "AUTO", "GA", "MEGA", "cga"}) {
    Harness h;
    setScreenMode(h.program, ScreenMode::Mono640x200);
    setScreenMode(h.program, ScreenMode::Text80);
    h.program.settings.displayType = type;
    applyTextColours(h.program);
    const bool ga = std::string(type).size() >= 2 && std::string(type).ends_with("GA");
    EXPECT_EQ(h.screen().foreground(), ga ? 14 : 7) << type;
    EXPECT_EQ(h.screen().background(), ga ? 1 : 0) << type;
  }
}

}  // namespace
}  // namespace sv
