#pragma once

#include <cstdint>
#include <string>

namespace sv {

struct Program;

// One key, no echo: a character, or NUL + scan code for an extended key.
std::string waitForKey(Program& program);
bool isKey(const std::string& key, char letter);  // the letter in either case

// Line editor: prints "? ", echoes keys until Enter, then ends the line.
std::string readLine(Program& program);
// The entry of a typed line: leading blanks and tabs dropped, up to the first
// comma, or the text between double quotes when it starts with one.
std::string entryText(const std::string& line);

float promptNumber(Program& program, const std::string& text, float defaultValue, float minimum,
                   float maximum);
// promptNumber for a remembered value: offered as the default, the accepted entry stored back.
void promptField(Program& program, const std::string& text, double& field, float minimum,
                 float maximum);
std::int16_t promptInteger(Program& program, const std::string& text, std::int16_t defaultValue,
                           std::int16_t minimum, std::int16_t maximum);
// maxShown < 0 shows the whole name.
std::string promptDriverName(Program& program, const std::string& current, int maxShown);

// Screen helpers used by every screen.
void printAt(Program& program, int row, int col, const std::string& text);
void printLineAt(Program& program, int row, int col, const std::string& text);
void printLine(Program& program, const std::string& text);
void endLines(Program& program, int count);
void clearScreen(Program& program);

}  // namespace sv
