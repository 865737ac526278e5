#include "app/menus.h"

#include <exception>
#include <memory>
#include <random>

#include "app/display_setup.h"
#include "app/opening_screen.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "design/screens.h"
#include "driver/screens.h"
#include "power/screens.h"
#include "utilities/screens.h"

namespace sv {

namespace {

struct MenuLine {
  int row;
  int col;
  const char* text;
};

constexpr MenuLine kMenu1[] = {
    {3, 26, "SONAVENT"},
    {4, 35, "MENU #1"},
    {8, 23, "1. LOAD driver data from disk"},
    {9, 23, "2. automatic PORTED enclosure design"},
    {10, 23, "3. manual PORTED enclosure design"},
    {11, 23, "4. SEALED enclosure design"},
    {12, 23, "5. calculate maximum POWER levels"},
    {13, 23, "6. UTILITIES menu"},
    {14, 23, "7. SAVE driver data to disk"},
    {15, 23, "8. EXIT to DOS"},
    {22, 28, "ENTER SELECTION (1-8)"},
};

constexpr MenuLine kMenu2[] = {
    {3, 26, "SONAVENT"},
    {4, 35, "MENU #2"},
    {8, 23, "1. calculate PORT dimensions"},
    {9, 23, "2. calculate ENCLOSURE dimensions"},
    {10, 23, "3. CONVERT liters or cubic feet"},
    {11, 23, "4. CROSSOVER design aid"},
    {12, 23, "5. SETUP display, colors, and path"},
    {13, 23, "6. calculate DRIVER parameters (advanced users)"},
    {14, 23, "7. shell to DOS (return with 'exit' command)"},
    {15, 23, "8. n/a"},
    {16, 23, "9. RETURN to main menu"},
    {22, 28, "ENTER SELECTION (1-9)"},
};

using Screen = void (*)(Program&);

constexpr Screen kMenu1Screens[] = {
    nullptr,        loadDriverFile, OptimumPortedDesign, ModifiedPortedDesign, SealedDesign,
    MaxPowerScreen, UtilitiesMenu,  saveDriverFile,      ExitConfirmation,
};

constexpr Screen kMenu2Screens[] = {
    nullptr,           VentLengthCalculator, EnclosureDimensions,       VolumeConversion,
    CrossoverDesigner, DisplaySetup,         DriverParameterCalculator, shellToSystem,
    ReservedScreen,
};

template <size_t N>
void drawMenu(Program& program, const MenuLine (&lines)[N]) {
  for (const MenuLine& line : lines) printLineAt(program, line.row, line.col, line.text);
}

// The selection of a key: its leading number, 0 for anything else.
int selectionOf(const std::string& key) {
  const double value = textToNumber(key);
  return (value >= 0 && value <= 9) ? static_cast<int>(value) : 0;
}

}  // namespace

void startUp(Program& program) {
  applyStartUpValues(program);

  const double seconds = program.platform.clock.secondsSinceMidnight();
  auto generator = std::make_shared<std::mt19937_64>(static_cast<std::uint64_t>(seconds * 1e6));
  program.random = [generator] { return std::generate_canonical<double, 53>(*generator); };

  loadSettings(program);
  checkSettings(program);
  if (program.settings.displayType == "AUTO") {
    detectDisplay(program);
    program.autoVideo = true;
  }
  OpeningScreen(program);
}

void mainMenuPass(Program& program) {
  step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
  applyTextColours(program);
  clearScreen(program);
  drawMenu(program, kMenu1);
  program.screen().locate(23, 1);
  const int selection = selectionOf(waitForKey(program));
  if (selection >= 1 && selection <= 8) kMenu1Screens[selection](program);
}

void MainMenu(Program& program) {
  for (;;) mainMenuPass(program);
}

std::optional<std::string> runProgram(Program& program) {
  try {
    startUp(program);
    MainMenu(program);
  } catch (const ProgramExit&) {
    return std::nullopt;
  } catch (const ProgramError& e) {
    return "stopped by error code " + std::to_string(e.code);
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return std::nullopt;  // the main loop does not end by itself
}

void UtilitiesMenu(Program& program) {
  for (;;) {
    clearScreen(program);
    drawMenu(program, kMenu2);
    const int selection = selectionOf(waitForKey(program));
    if (selection >= 1 && selection <= 8) kMenu2Screens[selection](program);
    if (selection == 9) return;
  }
}

void shellToSystem(Program& program) {
  step(program, [&] { program.platform.shell.run(); });
}

void ExitConfirmation(Program& program) {
  clearScreen(program);
  printLineAt(program, 10, 14, "You are about to EXIT this program and return to DOS...");
  printLineAt(program, 12, 25, "Hit C to go back to the program");
  printLineAt(program, 14, 18, "Any other key will complete the exit to DOS.");
  const std::string key = waitForKey(program);
  if (isKey(key, 'C')) return;
  step(program, [&] { setScreenMode(program, ScreenMode::Text80); });
  clearScreen(program);
  throw ProgramExit{};
}

}  // namespace sv
