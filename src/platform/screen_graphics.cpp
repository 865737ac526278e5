#include "platform/screen_model.h"

// Drawing primitives of the graphics modes. (First cut: the shapes are filled in
// with the graphics screen work.)

namespace sv {

void ScreenModel::setWindow(double x1, double y1, double x2, double y2) {
  win_x1_ = x1;
  win_y1_ = y1;
  win_x2_ = x2;
  win_y2_ = y2;
  window_set_ = true;
}

void ScreenModel::line(double, double, double, double, std::optional<std::uint16_t>) {}
void ScreenModel::rectangle(double, double, double, double) {}
void ScreenModel::arc(double, double, double, double, double) {}
void ScreenModel::drawGlyphPixels(int, int, std::uint8_t) {}

}  // namespace sv
