#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "platform/terminal_caps.h"

namespace sv {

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

}  // namespace sv
