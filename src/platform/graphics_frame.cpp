#include "platform/graphics_frame.h"

#include <algorithm>

#include "platform/braille.h"
#include "platform/kitty.h"
#include "platform/png_encode.h"
#include "platform/sixel.h"
#include "platform/terminal_charset.h"

namespace sv {

namespace {

constexpr int kKittyImageId = 101;  // page p is image 101 + p

// ---------------------------------------------------------------- colours

constexpr std::uint32_t kDosRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// ANSI colour number of each DOS colour (the orders differ: DOS 1 is blue, 4 red).
constexpr int kDosToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string rgbParams(int base, std::uint32_t rgb) {
  return std::to_string(base) + ";2;" + std::to_string(rgb >> 16 & 0xFF) + ";" +
         std::to_string(rgb >> 8 & 0xFF) + ";" + std::to_string(rgb & 0xFF);
}

// SGR of a cell. Exact colours where text must match the pixels around it;
// otherwise the terminal's 16 colours, as the text screens use them.
std::string sgr(std::uint32_t fg, std::uint32_t bg, bool exact) {
  auto part = [exact](bool foreground, std::uint32_t rgb) {
    if (!exact) {
      for (int i = 0; i < 16; ++i) {
        if (kDosRgb[i] != rgb) continue;
        const int ansi = kDosToAnsi[i];
        return std::to_string((foreground ? (ansi < 8 ? 30 : 90) : (ansi < 8 ? 40 : 100)) +
                              ansi % 8);
      }
    }
    return rgbParams(foreground ? 38 : 48, rgb);
  };
  return "\x1b[0;" + part(true, fg) + ";" + part(false, bg) + "m";
}

std::string cursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::vector<std::uint32_t> palette(const ScreenModel& model) {
  std::vector<std::uint32_t> p(model.info().sixteen_colours ? 16 : 2);
  for (size_t i = 0; i < p.size(); ++i) p[i] = model.colourRgb(static_cast<int>(i));
  return p;
}

// ---------------------------------------------------------------- text grid

bool showsText(std::uint8_t ch) {
  return ch != ' ' && ch != 0 && ch != 0xFF;
}

struct OverlayCell {
  int row;  // 1-based cell of the picture's grid
  int col;
  Cell cell;
};

// The printed cells of a page's text grid, placed on the picture's grid (which
// has fewer rows or columns only when the window is too small for the mode).
std::vector<OverlayCell> overlayCells(const std::vector<Cell>& text, const ModeInfo& mi,
                                      const GraphicsPresenter::Geometry& g) {
  std::vector<OverlayCell> out;
  // A text row goes to the picture row under its middle, so labels stay level
  // with the lines they name; a row that would land on the one before it moves
  // down instead, so no line of text is lost.
  int last_row = -1;
  for (int r = 0; r < mi.text_rows; ++r) {
    int target = (2 * r + 1) * g.rows / (2 * mi.text_rows);
    bool any = false;
    for (int c = 0; c < mi.text_cols; ++c) {
      if (showsText(text[static_cast<size_t>(r) * mi.text_cols + c].ch)) any = true;
    }
    if (!any) continue;
    if (target <= last_row) target = std::min(last_row + 1, g.rows - 1);
    last_row = target;
    for (int c = 0; c < mi.text_cols; ++c) {
      const Cell& cell = text[static_cast<size_t>(r) * mi.text_cols + c];
      if (!showsText(cell.ch)) continue;
      out.push_back({target + 1, c * g.cols / mi.text_cols + 1, cell});
    }
  }
  return out;
}

// Runs of text cells written over a pixel picture, and the blanks that take them
// away. With a background the cells cover the picture (sixel); without one the
// picture shows around the letters (kitty, whose picture lies beneath the text).
void pixelOverlay(const std::vector<OverlayCell>& cells, const ScreenModel& model,
                  bool with_background, std::string& overlay, std::string& erase) {
  const std::uint32_t bg = model.colourRgb(0);
  int next_row = -1, next_col = -1;
  std::string last_sgr;
  for (const OverlayCell& oc : cells) {
    if (oc.row != next_row || oc.col != next_col) {
      overlay += cursorTo(oc.row, oc.col);
      erase += cursorTo(oc.row, oc.col);
    }
    const std::uint32_t fg = model.colourRgb(oc.cell.fg & 15);
    const std::string s = with_background ? sgr(fg, bg, true) : "\x1b[0;" + rgbParams(38, fg) + "m";
    if (s != last_sgr) overlay += s;
    last_sgr = s;
    overlay += cp437Utf8(oc.cell.ch);
    erase += ' ';
    next_row = oc.row;
    next_col = oc.col + 1;
  }
  if (!erase.empty()) erase = "\x1b[0m" + erase;
}

// The pixels with the cells of printed text blanked, so that the letters the
// terminal draws over them are not doubled by the font's own pixels.
std::vector<std::uint8_t> withoutTextCells(const std::vector<std::uint8_t>& pixels,
                                           const std::vector<Cell>& text, const ModeInfo& mi) {
  std::vector<std::uint8_t> out = pixels;
  for (int r = 0; r < mi.text_rows; ++r) {
    for (int c = 0; c < mi.text_cols; ++c) {
      if (!showsText(text[static_cast<size_t>(r) * mi.text_cols + c].ch)) continue;
      for (int y = r * mi.cell_height_px; y < (r + 1) * mi.cell_height_px && y < mi.height_px;
           ++y) {
        const size_t row = static_cast<size_t>(y) * mi.width_px;
        const int x0 = c * mi.cell_width_px;
        const int x1 = std::min(x0 + mi.cell_width_px, mi.width_px);
        if (x0 < x1)
          std::fill(out.begin() + static_cast<long>(row + x0),
                    out.begin() + static_cast<long>(row + x1), 0);
      }
    }
  }
  return out;
}

// The braille picture with the text cells in place of braille cells, row by row:
// each row at its place on the screen, or in the flow of the text from the cursor on.
std::string brailleFrame(const std::vector<std::uint8_t>& pixels, const ScreenModel& model,
                         const std::vector<OverlayCell>& text, const GraphicsPresenter::Geometry& g,
                         bool in_flow = false) {
  const std::vector<BrailleCell> cells =
      brailleCells(pixels, model.widthPx(), model.heightPx(), g.cols, g.rows);
  std::vector<const Cell*> over(cells.size(), nullptr);
  for (const OverlayCell& oc : text) {
    over[static_cast<size_t>(oc.row - 1) * g.cols + (oc.col - 1)] = &oc.cell;
  }
  const std::uint32_t bg = model.colourRgb(0);
  std::string out;
  out.reserve(cells.size() * 4);
  for (int r = 0; r < g.rows; ++r) {
    if (in_flow) {
      out += r == 0 ? "\r" : "\x1b[0m\r\n";
    } else {
      out += cursorTo(r + 1, 1);
    }
    std::uint32_t fg_now = 0;
    bool have_sgr = false;
    for (int c = 0; c < g.cols; ++c) {
      const size_t i = static_cast<size_t>(r) * g.cols + c;
      std::string glyph;
      std::uint32_t fg = fg_now;  // a blank keeps whatever foreground is set
      if (over[i]) {
        glyph = cp437Utf8(over[i]->ch);
        fg = model.colourRgb(over[i]->fg & 15);
      } else if (cells[i].dots) {
        glyph = brailleUtf8(cells[i].dots);
        fg = model.colourRgb(cells[i].colour);
      } else {
        glyph = " ";
      }
      if (!have_sgr || fg != fg_now) {
        out += sgr(fg, bg, false);
        fg_now = fg;
        have_sgr = true;
      }
      out += glyph;
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace

// ---------------------------------------------------------------- scaling

std::vector<std::uint8_t> scalePixels(const std::vector<std::uint8_t>& pixels, int width,
                                      int height, int to_width, int to_height) {
  if (to_width == width && to_height == height) return pixels;
  std::vector<std::uint8_t> out(static_cast<size_t>(std::max(to_width, 0)) * std::max(to_height, 0),
                                0);
  if (width <= 0 || height <= 0 || to_width <= 0 || to_height <= 0) return out;
  std::vector<int> x0(static_cast<size_t>(to_width) + 1);
  for (int x = 0; x <= to_width; ++x)
    x0[static_cast<size_t>(x)] = static_cast<int>(static_cast<long>(x) * width / to_width);
  for (int y = 0; y < to_height; ++y) {
    const int ya = static_cast<int>(static_cast<long>(y) * height / to_height);
    const int yb =
        std::max(ya + 1, static_cast<int>(static_cast<long>(y + 1) * height / to_height));
    std::uint8_t* dst = out.data() + static_cast<size_t>(y) * to_width;
    for (int sy = ya; sy < yb; ++sy) {
      const std::uint8_t* src = pixels.data() + static_cast<size_t>(sy) * width;
      for (int x = 0; x < to_width; ++x) {
        if (dst[x]) continue;
        const int xa = x0[static_cast<size_t>(x)];
        const int xb = std::max(xa + 1, x0[static_cast<size_t>(x) + 1]);
        for (int sx = xa; sx < xb; ++sx) {
          if (src[sx]) {
            dst[x] = src[sx];
            break;
          }
        }
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------- presenter

GraphicsPresenter::GraphicsPresenter(const TerminalCaps& caps)
    : caps_(caps), presentation_(choosePresentation(caps)) {}

void GraphicsPresenter::setCaps(const TerminalCaps& caps) {
  caps_ = caps;
  presentation_ = choosePresentation(caps);
  for (PageCache& p : pages_) p.valid = false;
  invalidate();
}

void GraphicsPresenter::invalidate() {
  shown_page_ = -1;
  shown_erase_.clear();
  clear_first_ = true;
}

GraphicsPresenter::Geometry GraphicsPresenter::geometry(const ScreenModel& model) const {
  const ModeInfo& mi = model.info();
  Geometry g;
  g.cols = caps_.cols > 0 ? std::min(mi.text_cols, caps_.cols) : mi.text_cols;
  g.rows = caps_.rows > 0 ? std::min(mi.text_rows, caps_.rows) : mi.text_rows;
  // Exactly the cells of the grid, so that the text lands on its labels' pixels.
  const int window_cell_w = caps_.cols > 0 ? caps_.window_width_px / caps_.cols : 0;
  const int window_cell_h = caps_.rows > 0 ? caps_.window_height_px / caps_.rows : 0;
  if (saneCellSize(window_cell_w, window_cell_h)) {
    g.width_px = g.cols * window_cell_w;
    g.height_px = g.rows * window_cell_h;
  } else if (saneCellSize(caps_.cell_width_px, caps_.cell_height_px)) {
    g.width_px = g.cols * caps_.cell_width_px;
    g.height_px = g.rows * caps_.cell_height_px;
  }
  if (g.width_px <= 0 || g.height_px <= 0) {
    g.width_px = mi.width_px * g.cols / mi.text_cols;
    g.height_px = mi.height_px * g.rows / mi.text_rows;
  }
  return g;
}

bool GraphicsPresenter::refresh(PageCache& cache, int page, const ScreenModel& model) {
  const Geometry g = geometry(model);
  const std::uint64_t version = model.pageVersion(page);
  if (cache.valid && cache.version == version && cache.mode == model.mode() &&
      cache.background == model.colourRgb(0) && cache.geometry == g) {
    return false;
  }
  const std::vector<std::uint8_t>& pixels = model.pagePixels(page);
  const std::vector<Cell>& text = model.pageText(page);
  cache.valid = true;
  cache.version = version;
  cache.mode = model.mode();
  cache.background = model.colourRgb(0);
  cache.geometry = g;
  cache.overlay.clear();
  cache.erase.clear();
  cache.in_terminal = false;
  const std::vector<OverlayCell> cells = overlayCells(text, model.info(), g);
  if (presentation_ == Presentation::Braille) {
    cache.picture = brailleFrame(withoutTextCells(pixels, text, model.info()), model, cells, g);
    return true;
  }
  const bool sixel = presentation_ == Presentation::Sixel;
  const std::vector<std::uint8_t> scaled =
      scalePixels(sixel ? pixels : withoutTextCells(pixels, text, model.info()), model.widthPx(),
                  model.heightPx(), g.width_px, g.height_px);
  cache.picture = sixel ? encodeSixel(scaled, g.width_px, g.height_px, palette(model))
                        : encodeIndexedPng(scaled, g.width_px, g.height_px, palette(model));
  pixelOverlay(cells, model, sixel, cache.overlay, cache.erase);
  return true;
}

std::string GraphicsPresenter::frame(const ScreenModel& model) {
  if (!isGraphics(model.mode())) return {};
  const int page = model.shownPage();
  if (page < 0 || page >= model.pageCount() || page >= static_cast<int>(pages_.size())) return {};
  PageCache& cache = pages_[static_cast<size_t>(page)];
  const bool changed = refresh(cache, page, model);
  if (!changed && page == shown_page_) return {};

  std::string out;
  // The window around the picture is black, as the border of the graphics modes was.
  if (clear_first_) {
    out +=
        presentation_ == Presentation::Braille ? "\x1b[0;40m\x1b[2J" : "\x1b[0;48;2;0;0;0m\x1b[2J";
  }
  switch (presentation_) {
    case Presentation::Braille:
      out += cache.picture;
      break;
    case Presentation::Sixel: {
      // A picture that reaches the window's last row would scroll the screen
      // when the cursor moves on below it; sixel display mode keeps it still.
      const bool fills_window = caps_.rows > 0 && cache.geometry.rows >= caps_.rows;
      out += shown_erase_;
      out += fills_window ? "\x1b[?80h\x1b[1;1H" : "\x1b[1;1H";
      out += cache.picture;
      if (fills_window) out += "\x1b[?80l";
      out += cache.overlay;
      break;
    }
    case Presentation::Kitty: {
      const int id = kKittyImageId + page;
      if (!cache.in_terminal) {
        out += kittyTransmitPng(cache.picture, id);
        cache.in_terminal = true;
      }
      out += shown_erase_;
      out += "\x1b[1;1H";
      out += kittyPlace(id, cache.geometry.cols, cache.geometry.rows);
      // The other page's placement goes only now that this one covers it (also
      // after a resize, when what the terminal shows is no longer known).
      for (int other = 0; other < static_cast<int>(pages_.size()); ++other) {
        if (other != page && pages_[static_cast<size_t>(other)].in_terminal)
          out += kittyDelete(kKittyImageId + other, false);
      }
      out += cache.overlay;
      break;
    }
  }
  out += "\x1b[0m";
  shown_page_ = page;
  shown_erase_ = cache.erase;
  clear_first_ = false;
  return out;
}

std::string GraphicsPresenter::leave() {
  std::string out = leaveGraphicsBytes(caps_);
  for (PageCache& p : pages_) p.in_terminal = false;
  invalidate();
  return out;
}

std::string renderGraphicsFrame(const ScreenModel& model, const TerminalCaps& caps) {
  GraphicsPresenter presenter(caps);
  return presenter.frame(model);
}

std::string inlineGraphicsFrame(const ScreenModel& model, const TerminalCaps& caps) {
  if (!isGraphics(model.mode())) return {};
  const GraphicsPresenter presenter(caps);
  const GraphicsPresenter::Geometry g = presenter.geometry(model);
  const int page = model.shownPage();
  const std::vector<std::uint8_t>& pixels = model.pagePixels(page);
  const std::vector<Cell>& text = model.pageText(page);
  std::string out;
  switch (presenter.presentation()) {
    case Presentation::Braille:
      out = brailleFrame(withoutTextCells(pixels, text, model.info()), model,
                         overlayCells(text, model.info(), g), g, true);
      break;
    case Presentation::Sixel:
      // The letters as the font drew them: no text can be laid over a picture
      // that scrolls with the rest.
      out = "\r" + encodeSixel(scalePixels(pixels, model.widthPx(), model.heightPx(), g.width_px,
                                           g.height_px),
                               g.width_px, g.height_px, palette(model));
      break;
    case Presentation::Kitty:
      out = "\r" +
            kittyShowPng(encodeIndexedPng(scalePixels(pixels, model.widthPx(), model.heightPx(),
                                                      g.width_px, g.height_px),
                                          g.width_px, g.height_px, palette(model)),
                         g.cols, g.rows);
      break;
  }
  return out + "\x1b[0m\r\n";
}

std::string leaveGraphicsBytes(const TerminalCaps& caps) {
  std::string out;
  if (choosePresentation(caps) == Presentation::Kitty) {
    for (int page = 0; page < 2; ++page) out += kittyDelete(kKittyImageId + page, true);
  }
  // A sixel picture stays on the screen until something is written over it.
  out += "\x1b[0m\x1b[2J";
  return out;
}

}  // namespace sv
