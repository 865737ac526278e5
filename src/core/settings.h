#pragma once

namespace sv {

struct Program;

void loadSettings(Program& program);
void checkSettings(Program& program);
void saveSettings(Program& program);

}  // namespace sv
