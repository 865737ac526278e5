#include "core/settings_file.h"

#include <cmath>
#include <cstdint>

#include "core/number_format.h"
#include "platform/program_error.h"

namespace sv {

namespace {

// A DOS text file may end in Ctrl-Z; nothing after it counts.
constexpr char kEndOfFile = 0x1A;

class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text.substr(0, text.find(kEndOfFile))) {}

  std::string text() {
    startField();
    std::string value;
    if (text_[pos_] == '"') {
      ++pos_;
      const size_t start = pos_;
      while (pos_ < text_.size() && text_[pos_] != '"' && !isLineEnd(text_[pos_])) ++pos_;
      value = std::string(text_.substr(start, pos_ - start));
      if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
      rawField();  // anything between the closing quote and the separator is dropped
    } else {
      value = std::string(rawField());
    }
    endField();
    return value;
  }

  std::int16_t number() {
    startField();
    const std::string_view field = rawField();
    endField();
    const double rounded = std::nearbyint(textToNumber(field));
    if (!(rounded >= -32768 && rounded <= 32767)) throw ProgramError{err::kOverflow};
    return static_cast<std::int16_t>(rounded);
  }

 private:
  static bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

  void startField() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) throw ProgramError{err::kInputPastEnd};
  }

  std::string_view rawField() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Steps over the separator: a comma, or a line end (CR LF, CR or LF).
  void endField() {
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == ',' || text_[pos_] == '\n') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

void readSettingsFields(std::string_view text, Settings& settings) {
  FieldReader in(text);
  settings.displayType = in.text();
  settings.textColor = in.number();
  settings.backgroundColor = in.number();
  settings.graphColor = in.number();
  settings.graphBackground = in.number();
  settings.plotColor = in.number();
  settings.plotResolution = in.number();
  settings.driverPath = in.text();
}

std::vector<std::string> settingsFileLines(const Settings& settings) {
  auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  std::vector<std::string> lines;
  lines.push_back(quoted(settings.displayType));
  for (std::int16_t number :
       {settings.textColor, settings.backgroundColor, settings.graphColor, settings.graphBackground,
        settings.plotColor, settings.plotResolution}) {
    lines.push_back(std::to_string(number));
  }
  lines.push_back(quoted(settings.driverPath));
  return lines;
}

}  // namespace sv
