#include "driver/driver_file_format.h"

#include <cmath>
#include <cstddef>

#include "core/number_format.h"
#include "core/records.h"
#include "platform/program_error.h"

namespace sv {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxNumberField = 255;

// The bytes of the file up to its end, which a Ctrl-Z also marks.
class ByteStream {
 public:
  explicit ByteStream(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find(kCtrlZ))) {}

  bool atEnd() const { return pos_ >= bytes_.size(); }
  char peek() const { return bytes_[pos_]; }
  char take() { return bytes_[pos_++]; }

  void skipBlanks() {
    while (!atEnd() && peek() == ' ') ++pos_;
  }

  // Consumes a carriage return and the line feed that may follow it.
  void takeLineEnd() {
    take();
    if (!atEnd() && peek() == '\n') take();
  }

  // After a field: blanks, tabs and line feeds up to and including a comma or a
  // line end; any other byte stays for the next field.
  void skipSeparator() {
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n') {
        take();
      } else if (c == ',') {
        take();
        return;
      } else if (c == '\r') {
        takeLineEnd();
        return;
      } else {
        return;
      }
    }
  }

  // The text between the quote at the cursor and the next one (or the end).
  std::string takeQuoted() {
    take();
    const std::size_t close = bytes_.find('"', pos_);
    const std::size_t end = close == std::string_view::npos ? bytes_.size() : close;
    std::string text(bytes_.substr(pos_, end - pos_));
    pos_ = close == std::string_view::npos ? end : end + 1;
    return text;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

bool droppedInField(char c) {
  return c == '\t' || c == '\n';
}

// The name field; false at the end of the file before it begins.
bool readName(ByteStream& in, std::string& name) {
  in.skipBlanks();
  if (in.atEnd()) return false;
  if (in.peek() == '"') {
    name = in.takeQuoted();
    in.skipSeparator();
    return true;
  }
  name.clear();
  while (!in.atEnd()) {
    const char c = in.peek();
    if (c == ',') {
      in.take();
      break;
    }
    if (c == '\r') {
      in.takeLineEnd();
      break;
    }
    in.take();
    if (!droppedInField(c)) name.push_back(c);
  }
  return true;
}

// A number field; throws 62 at the end of the file before it begins, 6 when the
// number does not fit a double.
double readNumber(ByteStream& in) {
  in.skipBlanks();
  if (in.atEnd()) throw ProgramError{err::kInputPastEnd};
  std::string text;
  while (!in.atEnd() && text.size() < kMaxNumberField) {
    const char c = in.peek();
    if (c == ',' || c == ' ' || c == '\r') break;
    in.take();
    if (!droppedInField(c)) text.push_back(c);
  }
  in.skipSeparator();
  const double value = textToNumber(text);
  if (!std::isfinite(value)) throw ProgramError{err::kOverflow};
  return value;
}

}  // namespace

std::array<std::string, 4> driverFileLines(const DriverRecord& driver) {
  return {driver.name, formatPlain(driver.fs), formatPlain(driver.qts), formatPlain(driver.vas)};
}

std::string writeDriverFile(const DriverRecord& driver) {
  std::string bytes;
  for (const std::string& line : driverFileLines(driver)) bytes += line + "\r\n";
  return bytes;
}

DriverFileFields readDriverFile(std::string_view bytes) {
  DriverFileFields fields;
  ByteStream in(bytes);
  if (!readName(in, fields.name)) {
    fields.name.clear();
    fields.error = err::kInputPastEnd;
    return fields;
  }
  fields.count = 1;
  try {
    for (double* target : {&fields.fs, &fields.qts, &fields.vas}) {
      *target = readNumber(in);
      ++fields.count;
    }
  } catch (const ProgramError& e) {
    fields.error = e.code;
  }
  return fields;
}

}  // namespace sv
