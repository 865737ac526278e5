#pragma once

#include <string>

#include "platform/screen_model.h"

namespace sv {

// Whether standard output is a terminal (where a picture can be shown in the flow).
bool standardOutputIsTerminal();

// Shows the model's graphics page on standard output, a terminal, at the cursor:
// asks the terminal what it can show (through /dev/tty, briefly in raw mode),
// then writes the picture in its best form. False with a reason when it cannot.
bool showPictureInline(const ScreenModel& model, std::string& error);

}  // namespace sv
