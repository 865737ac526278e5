// Draws a sample graphics screen with the screen model and shows it in this
// terminal the way the program does, for screenshots and for timing by hand.
//
//   sample_screen vga|ega|cga|herc|flip [seconds]
//
// "flip" shows two pages of the 640x350 mode in turn. The picture stays for the
// given seconds (default 5) or until a key is pressed.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/graphics_frame.h"

namespace {

using sv::ScreenMode;
using sv::ScreenModel;

void writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Lines in pixels, with an optional 16-bit pattern, most significant bit first.
void line(ScreenModel& m, int x1, int y1, int x2, int y2, std::uint16_t pattern = 0xFFFF) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy, n = 0;
  for (;;) {
    if (pattern >> (15 - n % 16) & 1) m.setPixel(x1, y1, m.foreground());
    ++n;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void printAt(ScreenModel& m, int row, int col, const std::string& text) {
  m.locate(row, col);
  m.print(text);
}

// A response graph: frame, dotted frequency grid, dashed level grid, labels, curve.
void drawGraph(ScreenModel& m, ScreenMode mode, bool colour) {
  m.switchMode(mode);
  if (colour) m.setTextColours(15, 1);
  const double ytop = mode == ScreenMode::Color640x480 ? 12 : 10;
  const double ybot = mode == ScreenMode::Color640x480 ? 770 : 640;
  auto px = [&](double x) { return static_cast<int>(std::lround(x * (m.widthPx() - 1) / 1000.0)); };
  auto py = [&](double y) { return static_cast<int>(std::lround((y - ytop) * (m.heightPx() - 1) / (ybot - ytop))); };
  line(m, px(150), py(50), px(850), py(50));
  line(m, px(850), py(50), px(850), py(550));
  line(m, px(850), py(550), px(150), py(550));
  line(m, px(150), py(550), px(150), py(50));
  for (int i = 1; i <= 9; ++i) {
    const int x = px(std::round(150 + 700 * std::log10(i)));
    line(m, x, py(50), x, py(550), 0xAAAA);
  }
  for (int y = 150; y <= 550; y += 100) line(m, px(150), py(y), px(850), py(y), 0xCCCC);
  printAt(m, 23, 11, " 20               40        60     80   100     140      200");
  printAt(m, 2, 72, "+10");
  printAt(m, 6, 72, " 0   dB");
  for (int i = 1; i <= 4; ++i) printAt(m, 6 + 4 * i, 72, "-" + std::to_string(10 * i));
  if (colour) m.setTextColours(14, 1);
  // A closed box's curve: -12 dB per octave below 50 Hz, flat above.
  auto level = [](double f) { return 10 * std::log10(std::pow(f / 50, 4) / (1 + std::pow(f / 50, 4))); };
  for (int f = 20; f <= 198; f += 2) {
    auto x = [&](double fr) { return px(std::round(150 + 700 * std::log10(fr / 20))); };
    line(m, x(f), py(150 - 10 * level(f)), x(f + 2), py(150 - 10 * level(f + 2)));
  }
  if (colour) m.setTextColours(15, 1);
  if (mode == ScreenMode::Color640x480) {
    printAt(m, 26, 12, "SAMPLE 8 INCH WOOFER");
    printAt(m, 26, 56, "VB= 1.23 cubic feet");
    printAt(m, 27, 56, "F3= 48.7 hertz");
  } else {
    printAt(m, 2, 1, "VOLUME");
    printAt(m, 3, 1, " 1.23 ft^3");
    printAt(m, 5, 1, "F3:");
    printAt(m, 6, 1, " 48.7 hz");
    printAt(m, 24, 12, "SAMPLE 8 INCH WOOFER");
  }
}

// Two pictures on two pages, as an animation draws them.
void drawPages(ScreenModel& m) {
  m.switchMode(ScreenMode::Color640x350);
  m.setTextColours(14, 1);
  for (int page = 0; page < 2; ++page) {
    m.setDrawPage(page);
    m.clear();
    line(m, 10, 7, 629, 7);
    line(m, 629, 7, 629, 342);
    line(m, 629, 342, 10, 342);
    line(m, 10, 342, 10, 7);
    const int shift = page * 13;
    line(m, 150 + shift, 150, 230 + shift, 90);
    line(m, 150 + shift, 195, 230 + shift, 255);
    line(m, 230 + shift, 90, 230 + shift, 255);
    printAt(m, 11, 30, "SAMPLE TITLE");
    printAt(m, 13, 30, page ? "PAGE TWO" : "PAGE ONE");
  }
  m.setDrawPage(0);
}

bool keyWaiting(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  char c;
  return ::read(fd, &c, 1) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "vga";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) {
    std::fprintf(stderr, "sample_screen: no terminal\n");
    return 1;
  }
  termios saved{};
  ::tcgetattr(tty, &saved);
  termios raw = saved;
  ::cfmakeraw(&raw);
  ::tcsetattr(tty, TCSANOW, &raw);
  writeAll(tty, "\x1b[?1049h\x1b[?25l\x1b[2J");

  std::string typed;
  const sv::TerminalCaps caps = sv::queryTerminalCaps(tty, tty, &typed);
  ScreenModel m;
  if (what == "flip") {
    drawPages(m);
  } else if (what == "ega") {
    drawGraph(m, ScreenMode::Color640x350, true);
  } else if (what == "cga") {
    drawGraph(m, ScreenMode::Mono640x200, false);
  } else if (what == "herc") {
    drawGraph(m, ScreenMode::Mono720x348, false);
  } else {
    drawGraph(m, ScreenMode::Color640x480, true);
  }
  sv::GraphicsPresenter presenter(caps);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int page = 0;
  bool key = !typed.empty();
  while (!key && std::chrono::steady_clock::now() < until) {
    m.setShownPage(page);
    writeAll(tty, presenter.frame(m));
    key = keyWaiting(tty, what == "flip" ? 220 : 100);
    if (what == "flip") page ^= 1;
  }
  writeAll(tty, presenter.leave());
  writeAll(tty, "\x1b[?25h\x1b[?1049l");
  ::tcsetattr(tty, TCSANOW, &saved);
  const char* names[] = {"kitty", "sixel", "braille"};
  std::printf("shown as %s (window %dx%d cells, %dx%d pixels)\n",
              names[static_cast<int>(presenter.presentation())], caps.cols, caps.rows,
              caps.window_width_px, caps.window_height_px);
  return 0;
}
