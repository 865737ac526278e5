#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "core/prompts.h"
#include "fake_platform.h"

// Keys in, entry out: the line editor and the prompts built on it, given any
// keys (NUL and a byte is an extended key with that scan code), at any place
// on the screen. The entry is what the keys make of it, the screen shows it as
// typed, and a prompt returns its default or a value within its range.

namespace {

using sv::test::Harness;

struct Input {
  const std::uint8_t* data;
  size_t size;
  size_t at = 0;
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
};

std::deque<std::string> keysOf(Input& in) {
  std::deque<std::string> keys;
  while (in.more()) {
    const char c = static_cast<char>(in.next());
    if (c == '\0') {
      keys.push_back(std::string(1, '\0') + static_cast<char>(in.next()));
    } else {
      keys.push_back(std::string(1, c));
    }
  }
  return keys;
}

// What the typed line holds after the keys up to Enter; nothing when the keys
// end first. `longest` is the most the line ever held.
struct Typed {
  bool ended = false;
  std::string text;
  size_t longest = 0;
};

Typed typedLine(const std::deque<std::string>& keys) {
  Typed t;
  for (const std::string& key : keys) {
    if (key.size() == 2) {
      if (key[1] == 75 && !t.text.empty()) t.text.pop_back();  // Left arrow
      continue;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == 13) {
      t.ended = true;
      return t;
    }
    if (c == 8) {
      if (!t.text.empty()) t.text.pop_back();
    } else if (c == 27) {
      t.text.clear();
    } else if (c >= 32 && t.text.size() < 255) {
      t.text.push_back(static_cast<char>(c));
      t.longest = std::max(t.longest, t.text.size());
    }
  }
  return t;
}

constexpr float kValues[] = {0,       0.01f,    0.35f, 1,     2,     3,        5,
                             15,      20,       999,   20000, -1,    -50,      1e30f,
                             FLT_MAX, -FLT_MAX, 0.5f,  7,     32767, 1.234567f};

float valueOf(std::uint8_t b) {
  return kValues[b % (sizeof kValues / sizeof kValues[0])];
}

std::int16_t integerOf(std::uint8_t hi, std::uint8_t lo) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
}

void check(bool ok) {
  if (!ok) std::abort();
}

void checkCursor(const sv::ScreenModel& s) {
  check(s.row() >= 1 && s.row() <= s.rows() && s.col() >= 1 && s.col() <= s.cols());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in{data, size};
  const std::uint8_t operation = in.next() % 4;
  const int row = 1 + in.next() % 24;
  const int col = 1 + in.next() % 80;
  const std::uint8_t a = in.next();
  const std::uint8_t b = in.next();
  const std::uint8_t c = in.next();
  const std::uint8_t d = in.next();
  const std::string current(reinterpret_cast<const char*>(data), std::min<size_t>(size, a % 40));
  Harness h;
  h.keys().keys = keysOf(in);
  const Typed typed = typedLine(h.keys().keys);
  sv::ScreenModel& screen = h.screen();
  screen.clear();
  screen.locate(row, col);
  try {
    switch (operation) {
      case 0: {
        const std::string line = sv::readLine(h.program);
        check(typed.ended && line == typed.text);
        check(screen.col() == 1);
        // On one row the row shows the entry as typed, and blanks where it was longer.
        if (col + 2 + static_cast<int>(typed.longest) <= 80 && row < 25) {
          std::string shown = screen.rowText(row).substr(static_cast<size_t>(col - 1));
          check(shown.substr(0, 2) == "? ");
          check(shown.substr(2, line.size()) == line);
          check(shown.find_first_not_of(' ', 2 + line.size()) == std::string::npos);
        }
        const std::string entry = sv::entryText(line);
        check(line.find(entry) != std::string::npos);
        break;
      }
      case 1: {
        const float fallback = valueOf(a), low = valueOf(b), high = valueOf(c);
        const float value = sv::promptNumber(h.program, "Enter a value", fallback, low, high);
        check(std::isfinite(value));
        check(value == fallback || (low <= value && value <= high));
        break;
      }
      case 2: {
        const std::int16_t fallback = integerOf(a, b);
        const std::int16_t low = static_cast<std::int16_t>(static_cast<std::int8_t>(c));
        const std::int16_t high = static_cast<std::int16_t>(low + d);
        const std::int16_t value = sv::promptInteger(h.program, "Enter", fallback, low, high);
        check(value == fallback || (low <= value && value <= high));
        break;
      }
      case 3: {
        const std::string name = sv::promptDriverName(h.program, current, b % 2 ? 23 : -1);
        const std::string entry = sv::entryText(typed.text);
        check(typed.ended && name == (entry.empty() ? current : entry));
        break;
      }
    }
  } catch (const sv::test::ScriptExhausted&) {
    // The keys ended before the entry did.
  }
  checkCursor(screen);
  return 0;
}
