#include "cli/picture_file.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "cli/driver_input.h"
#include "platform/png_encode.h"
#include "platform/program_error.h"

namespace sv::cli {

std::string pngOf(const ScreenModel& screen) {
  std::vector<std::uint32_t> palette(screen.info().sixteen_colours ? 16 : 2);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = screen.colourRgb(static_cast<int>(i));
  return encodeIndexedPng(screen.pagePixels(screen.shownPage()), screen.widthPx(),
                          screen.heightPx(), palette, kPlotPngLevel);
}

void writeWholeFile(Files& files, const std::string& path, const std::string& bytes) {
  try {
    std::unique_ptr<FileWriter> file = files.replaceFile(path, NameMatch::Exact);
    file->write(bytes);
    file->commit();
  } catch (const ProgramError& e) {
    throw FileFailure{path, e.code, {}};
  }
}

}  // namespace sv::cli
