#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_model.h"

namespace sv {

// What the terminal told us at start-up about showing pixels.
struct TerminalCaps {
  bool kitty = false;       // kitty graphics protocol
  bool sixel = false;       // DA1 attribute 4
  bool answered = false;    // the terminal answered DA1 at all
  int terminal_class = 0;   // first number of the DA1 answer (62 and up: VT220 or later)
  bool unicode = false;     // a braille character moved the cursor by one column
  int window_width_px = 0;  // TIOCGWINSZ pixel size, 0 when unknown
  int window_height_px = 0;
  int cols = 80;  // window size in cells
  int rows = 25;
  int cell_width_px = 0;  // answer to CSI 16 t, for terminals that give no pixel size
  int cell_height_px = 0;
};

// The replies to the start-up query, fed in as they arrive. Bytes that are no
// reply (keys typed meanwhile) are kept, in order, for the keyboard.
class CapsReplyParser {
 public:
  void feed(std::string_view bytes);
  // The DA1 answer has come; nothing after it belongs to the query.
  bool done() const { return done_; }
  // A second query follows: wait for its DA1 answer too.
  void expectAnotherAnswer() { done_ = false; }
  // Ends the query (done or timed out): whatever is still held counts as input.
  void finish();
  const TerminalCaps& caps() const { return caps_; }
  TerminalCaps& caps() { return caps_; }
  const std::string& otherInput() const { return other_; }

 private:
  void scan();
  std::string pending_;
  std::string other_;
  TerminalCaps caps_;
  bool cursor_reported_ = false;
  bool done_ = false;
};

// The query written first at start-up: a braille character followed by a cursor
// position report (erased again), the cell size in pixels, then DA1, which every
// terminal answers last.
std::string capsQueryBytes();

// The same query asked at the cursor, for a picture shown in the flow of the
// terminal's text: only the cursor's line is used, and it is left empty.
std::string inlineCapsQueryBytes();

// The kitty graphics query, again closed by DA1. Sent only to terminals of the
// VT220 class or later: tmux and screen, which answer as a VT100, would take it
// for a title.
std::string kittyQueryBytes();
bool wantsKittyQuery(const TerminalCaps& caps);

// Asks the terminal what it can show, reading the replies on `in_fd` (raw mode)
// until each DA1 answer or about half a second. Keys typed during the query go to
// `other_input` when given (the keyboard should take them first), else they are lost.
// With at_cursor the query is asked at the cursor instead of the top left.
TerminalCaps queryTerminalCaps(int in_fd, int out_fd, std::string* other_input = nullptr,
                               bool at_cursor = false);

// Fills the window's size in cells and pixels from TIOCGWINSZ (after SIGWINCH too).
void readWindowSize(int fd, TerminalCaps& caps);

enum class Presentation { Kitty, Sixel, Braille };

// The best way this terminal has to show pixels.
Presentation choosePresentation(const TerminalCaps& caps);

// Shows graphics-mode screens in the terminal. Each page is encoded once per
// change of its content (the model's page stamp); showing a page again (a page
// flip) writes bytes that are ready. The cursor and the drawing page do not count.
class GraphicsPresenter {
 public:
  explicit GraphicsPresenter(const TerminalCaps& caps = {});

  // New capabilities or window size: every page is encoded anew, the next frame whole.
  void setCaps(const TerminalCaps& caps);
  const TerminalCaps& caps() const { return caps_; }
  Presentation presentation() const { return presentation_; }

  // Bytes that bring the terminal to the model's shown page with its text grid
  // over it; empty when that is already what the terminal shows, or when the
  // model is in the text mode.
  std::string frame(const ScreenModel& model);

  // Bytes that take the picture away before the text screen is repainted whole.
  std::string leave();

  // The terminal's screen was cleared or drawn over: the next frame is sent whole.
  void invalidate();

  // Where the picture of the current mode lies, in cells and in pixels.
  struct Geometry {
    int cols = 0;
    int rows = 0;
    int width_px = 0;
    int height_px = 0;
    bool operator==(const Geometry&) const = default;
  };
  Geometry geometry(const ScreenModel& model) const;

 private:
  struct PageCache {
    // What the encoding was made of: the page's stamp, the mode, its background, the window.
    bool valid = false;
    std::uint64_t version = 0;
    ScreenMode mode = ScreenMode::Text80;
    std::uint32_t background = 0;
    Geometry geometry;
    std::string picture;       // sixel, braille rows, or PNG
    std::string overlay;       // the text cells drawn over the picture
    std::string erase;         // the same cells blanked again
    bool in_terminal = false;  // kitty: the terminal holds this page's image
  };
  bool refresh(PageCache& cache, int page, const ScreenModel& model);

  TerminalCaps caps_;
  Presentation presentation_ = Presentation::Braille;
  std::array<PageCache, 2> pages_;
  int shown_page_ = -1;      // the page the terminal shows, -1 for none of ours
  std::string shown_erase_;  // blanks the text cells now on screen
  bool clear_first_ = true;
};

// A whole frame, encoded afresh (no caching): what GraphicsPresenter::frame sends
// for a page that the terminal does not show yet.
std::string renderGraphicsFrame(const ScreenModel& model, const TerminalCaps& caps);

// The shown page at the cursor, in the flow of the terminal's text, as the best
// presentation of the terminal gives it (kitty or sixel pixels, or braille rows
// with the text as characters), the cursor left at the start of the line below.
// It stays in the scrollback like any output.
std::string inlineGraphicsFrame(const ScreenModel& model, const TerminalCaps& caps);

// Bytes that take the picture away again before the text screen is repainted.
std::string leaveGraphicsBytes(const TerminalCaps& caps);

// Pixels of a page rescaled to width x height: a target pixel whose source box
// holds any non-background pixel takes the first of them, so thin lines survive
// shrinking.
std::vector<std::uint8_t> scalePixels(const std::vector<std::uint8_t>& pixels, int width,
                                      int height, int to_width, int to_height);

// UTF-8 of a CP437 byte as shown on the screen.
std::string cp437Utf8(std::uint8_t ch);

}  // namespace sv
