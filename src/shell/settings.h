#pragma once

namespace sv {

struct Program;

void loadSettings(Program& program);
void checkSettings(Program& program);
void saveSettings(Program& program);
// Menu #2 selection 5.
void DisplaySetup(Program& program);

}  // namespace sv
