#pragma once

#include <string>
#include <string_view>

// What the terminal can show, and the replies to the start-up query that tell it.
// No OS call here: the query itself is written and read by terminal_query_posix.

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

// Cell sizes in pixels that a real font has. A size outside them, reported or
// taken from the window, is not believed (the defaults stay), so that no answer
// can make a picture of more than a few MB.
inline constexpr int kMaxCellWidthPx = 32;
inline constexpr int kMaxCellHeightPx = 64;
bool saneCellSize(int width_px, int height_px);

enum class Presentation { Kitty, Sixel, Braille };

// The best way this terminal has to show pixels.
Presentation choosePresentation(const TerminalCaps& caps);

}  // namespace sv
