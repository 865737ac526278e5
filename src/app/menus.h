#pragma once

#include <optional>
#include <string>

namespace sv {

struct Program;

// Start-up sequence, then the main loop, until the exit confirmation ends the run:
// empty then. Otherwise what stopped the run, an error outside every step or a
// failure of the machine, for main to say once the terminal is restored.
std::optional<std::string> runProgram(Program& program);
void startUp(Program& program);
void MainMenu(Program& program);
// One pass of the main loop: draw, one key, run the selection.
void mainMenuPass(Program& program);
void UtilitiesMenu(Program& program);
void shellToSystem(Program& program);
void ExitConfirmation(Program& program);

}  // namespace sv
