#pragma once

namespace sv {

struct Program;

// Start-up sequence, then the main loop; returns only through ProgramExit.
void runProgram(Program& program);
void startUp(Program& program);
void MainMenu(Program& program);
// One pass of the main loop: draw, one key, run the selection.
void mainMenuPass(Program& program);
void UtilitiesMenu(Program& program);
void shellToSystem(Program& program);
void ExitConfirmation(Program& program);

}  // namespace sv
