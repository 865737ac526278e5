#include "core/prompts.h"

#include <cfloat>
#include <cmath>

#include "core/number_format.h"
#include "core/program.h"

namespace sv {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kEsc = 27;
constexpr char kLeftArrowScan = 75;
constexpr size_t kMaxLine = 255;
constexpr int kEntryColumn = 60;

bool isExtended(const std::string& key) {
  return key.size() == 2 && key[0] == '\0';
}

void eraseLastTyped(ScreenModel& screen) {
  screen.cursorLeft();
  screen.print(" ");
  screen.cursorLeft();
}

// " text (default is" + number, then ")" over the blank after the number.
void printPromptHead(ScreenModel& screen, const std::string& text, const std::string& number) {
  screen.print(" " + text + " (default is" + number);
  screen.cursorLeft();
  screen.print(")");
}

}  // namespace

std::string waitForKey(Program& program) {
  return program.platform.keyboard.waitKey();
}

bool isKey(const std::string& key, char letter) {
  if (key.size() != 1) return false;
  const char upper = static_cast<char>(letter & ~0x20);
  const char lower = static_cast<char>(letter | 0x20);
  return key[0] == upper || key[0] == lower;
}

std::string readLine(Program& program) {
  ScreenModel& screen = program.screen();
  screen.print("? ");
  std::string text;
  for (;;) {
    const std::string key = waitForKey(program);
    if (key.empty()) continue;
    if (isExtended(key)) {
      if (key[1] == kLeftArrowScan && !text.empty()) {
        text.pop_back();
        eraseLastTyped(screen);
      }
      continue;
    }
    const char c = key[0];
    if (c == kEnter) {
      screen.newline();
      return text;
    }
    if (c == kBackspace) {
      if (!text.empty()) {
        text.pop_back();
        eraseLastTyped(screen);
      }
      continue;
    }
    if (c == kEsc) {
      while (!text.empty()) {
        text.pop_back();
        eraseLastTyped(screen);
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 32 || text.size() >= kMaxLine) continue;
    text.push_back(c);
    screen.print(std::string(1, c));
  }
}

std::string entryText(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) return {};
  if (line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    return line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
  }
  const size_t comma = line.find(',', i);
  return line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
}

float promptNumber(Program& program, const std::string& text, float defaultValue, float minimum,
                   float maximum) {
  ScreenModel& screen = program.screen();
  printPromptHead(screen, text, formatPlain(roundDecimals(defaultValue, 2)));
  const int row = screen.row();
  float result = 0;
  for (;;) {
    screen.locate(row, kEntryColumn);
    screen.print(std::string(11, ' '));
    screen.newline();
    screen.locate(row, kEntryColumn);
    std::string line = readLine(program);
    const size_t comma = line.find(',');
    if (comma != std::string::npos) line.resize(comma);
    const double typed = textToNumber(line);
    // A number beyond single precision is simply out of range.
    if (!std::isfinite(typed) || std::fabs(typed) > FLT_MAX) continue;
    const float value = static_cast<float>(typed);
    if (value == 0 && defaultValue != 0) {
      result = defaultValue;
      break;
    }
    if (minimum <= value && value <= maximum) {
      result = value;
      break;
    }
  }
  screen.newline();
  return result;
}

void promptField(Program& program, const std::string& text, double& field, float minimum,
                 float maximum) {
  field = promptNumber(program, text, static_cast<float>(field), minimum, maximum);
}

std::int16_t promptInteger(Program& program, const std::string& text, std::int16_t defaultValue,
                           std::int16_t minimum, std::int16_t maximum) {
  ScreenModel& screen = program.screen();
  printPromptHead(screen, text, formatPlain(defaultValue));
  const int row = screen.row();
  std::int16_t result = defaultValue;
  for (;;) {
    screen.locate(row, kEntryColumn);
    screen.print("?_" + std::string(10, ' '));
    screen.newline();
    screen.locate(row, kEntryColumn + 1);
    std::string digits;
    for (;;) {
      // A blocking wait: the same keys as polling, without the spinning.
      const std::string key = waitForKey(program);
      if (key.size() != 1) continue;
      const char c = key[0];
      if (c >= '0' && c <= '9') {
        screen.print(key);
        digits.push_back(c);
      } else if (c == kBackspace && !digits.empty()) {
        eraseLastTyped(screen);
        digits.pop_back();
      } else if (c == kEnter) {
        break;
      }
    }
    if (digits.empty()) {
      result = defaultValue;
      break;
    }
    long value = 0;
    for (char d : digits) {
      value = value * 10 + (d - '0');
      if (value > 32767) break;  // beyond a 16-bit number: out of range
    }
    if (value <= 32767 && minimum <= value && value <= maximum) {
      result = static_cast<std::int16_t>(value);
      break;
    }
  }
  screen.newline();
  return result;
}

std::string promptDriverName(Program& program, const std::string& current, int maxShown) {
  ScreenModel& screen = program.screen();
  const std::string kept = current;
  const std::string shown = maxShown < 0 ? kept : kept.substr(0, static_cast<size_t>(maxShown));
  screen.print(" Enter driver name (default is " + shown + ")");
  screen.locate(screen.row(), kEntryColumn);
  const std::string entry = entryText(readLine(program));
  screen.newline();
  return entry.empty() ? kept : entry;
}

void printAt(Program& program, int row, int col, const std::string& text) {
  program.screen().locate(row, col);
  program.screen().print(text);
}

void printLineAt(Program& program, int row, int col, const std::string& text) {
  printAt(program, row, col, text);
  program.screen().newline();
}

void printLine(Program& program, const std::string& text) {
  program.screen().print(text);
  program.screen().newline();
}

void endLines(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.screen().newline();
}

void clearScreen(Program& program) {
  program.screen().clear();
}

}  // namespace sv
