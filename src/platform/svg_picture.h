#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_model.h"

namespace sv {

// Records what is drawn on a graphics page and writes it as an SVG document in
// the mode's pixel space: the lines as vector lines (a run of joined solid
// segments as one polyline), the printed text as text on its cells. It sees the
// same drawing calls as the framebuffer, so both are pictures of one drawing.
class SvgRecorder : public DrawingObserver {
 public:
  // Watches `model` until destroyed.
  explicit SvgRecorder(ScreenModel& model);
  ~SvgRecorder() override;
  SvgRecorder(const SvgRecorder&) = delete;
  SvgRecorder& operator=(const SvgRecorder&) = delete;

  // The page as drawn so far, in the colours the model shows now.
  std::string document(int index) const;

  void pageCleared(int index) override;
  void lineDrawn(int index, double x1, double y1, double x2, double y2, std::uint16_t pattern,
                 int colour_index) override;
  void glyphDrawn(int index, int row, int col, std::uint8_t ch, int colour_index) override;
  void scrolled(int index) override;

 private:
  struct Line {
    double x1, y1, x2, y2;
    std::uint16_t pattern;
    int colour;
  };
  struct Glyph {
    std::uint8_t ch = ' ';
    int colour = 0;
    bool drawn = false;
  };
  struct Page {
    std::vector<Line> lines;
    std::vector<Glyph> text;  // rows x cols of the mode's grid
  };
  Page& page(int index);

  ScreenModel& model_;
  std::vector<Page> pages_;
};

}  // namespace sv
