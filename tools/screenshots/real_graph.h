#pragma once

// The program's own response graph of a sample vented design, as the screen
// model holds it at the graph's key wait. Drawn on the fake platform of the tests.

#include "design/screens.h"
#include "fake_platform.h"
#include "response/screens.h"

namespace sample {

inline sv::ScreenModel responseGraphScreen(const char* display_type) {
  sv::test::Harness h;
  h.program.settings.displayType = display_type;
  h.program.settings.graphColor = 15;
  h.program.settings.graphBackground = 1;
  h.program.settings.plotColor = 14;
  h.program.settings.plotResolution = 2;
  h.program.driver = {"SAMPLE 8 INCH WOOFER", 30, 0.4, 3, 6, 0.5};
  h.program.design.designType = sv::kOptimalPorted;
  h.program.design.boxVolume = 2;
  h.program.design.tuningFrequency = 30;
  h.program.design.ventedF3 = 32.5;
  sv::computeVentedResponse(h.program);
  sv::ScreenModel shot;
  h.keys().onWait = [&] { shot = h.screen(); };
  h.keys().type("x");
  sv::showResponseGraph(h.program);
  return shot;
}

}  // namespace sample
