#include "model/impedance_curve.h"

#include <charconv>
#include <cmath>

namespace sv::model {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t';
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// A whole field as a finite number, or nothing.
std::optional<double> number(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0;
  const char* end = field.data() + field.size();
  const auto [at, error] = std::from_chars(field.data(), end, value);
  if (error != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The fields between separators: a run of blanks, or a comma with blanks
// about it. Two commas in a row leave an empty field; one at the end, none.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < line.size() && blank(line[i])) ++i;
  };
  skipBlanks();
  while (i < line.size()) {
    size_t end = i;
    while (end < line.size() && !blank(line[end]) && line[end] != ',') ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
    skipBlanks();
    if (i < line.size() && line[i] == ',') {
      ++i;
      skipBlanks();
    }
  }
  return out;
}

// Numbers written with a decimal comma ("20,5 6,83" or "20,5;6,83"): fields
// parted by blanks or semicolons that read as numbers once their comma is a point.
bool decimalCommas(std::string_view line) {
  std::vector<std::string> parts;
  std::string part;
  bool inner_comma = false;
  for (size_t i = 0; i <= line.size(); ++i) {
    const char c = i < line.size() ? line[i] : ' ';
    if (blank(c) || c == ';') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      continue;
    }
    if (c == ',') {
      if (!(i > 0 && digit(line[i - 1]) && i + 1 < line.size() && digit(line[i + 1]))) {
        return false;
      }
      inner_comma = true;
      part += '.';
      continue;
    }
    part += c;
  }
  if (!inner_comma || parts.size() < 2 || parts.size() > 3) return false;
  for (const std::string& p : parts) {
    if (!number(p)) return false;
  }
  return true;
}

std::string shown(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string quoted(std::string_view text) {
  constexpr size_t kLongest = 40;
  std::string out(text.substr(0, kLongest));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return "\"" + out + (text.size() > kLongest ? "...\"" : "\"");
}

}  // namespace

ImpedanceCurve readZma(std::string_view text) {
  ImpedanceCurve curve;
  int line_number = 0;
  int previous_line = 0;
  size_t columns = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A byte-order mark before the first line is no part of it.
    if (line_number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    size_t first = 0;
    while (first < line.size() && blank(line[first])) ++first;
    if (first == line.size()) continue;
    const char lead = line[first];
    if (lead == '*' || lead == '"' || lead == '#') continue;

    const auto error = [&](const std::string& message) { return CurveError(line_number, message); };
    if (decimalCommas(line)) {
      throw error("decimal commas (" + quoted(line.substr(first)) +
                  ") are not read: write the numbers with a decimal point");
    }
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 2 || f.size() > 3) {
      throw error(
          std::to_string(f.size()) + (f.size() == 1 ? " column" : " columns") +
          " where a point has 2 or 3 (frequency, ohms, degrees): " + quoted(line.substr(first)));
    }
    ImpedanceSample s;
    const char* names[] = {"frequency", "ohms", "degrees"};
    double values[3] = {0, 0, 0};
    for (size_t i = 0; i < f.size(); ++i) {
      const std::optional<double> v = number(f[i]);
      if (!v) throw error("the " + std::string(names[i]) + " " + quoted(f[i]) + " is not a number");
      values[i] = *v;
    }
    s.frequency_hz = values[0];
    s.ohms = values[1];
    s.phase_deg = values[2];
    if (!(s.frequency_hz > 0)) {
      throw error("the frequency " + shown(s.frequency_hz) + " Hz is not above 0");
    }
    if (s.ohms < 0) throw error("the impedance " + shown(s.ohms) + " ohms is below 0");
    if (std::fabs(s.phase_deg) > 180) {
      throw error("the phase " + shown(s.phase_deg) + " degrees is beyond -180 to 180");
    }
    if (columns != 0 && f.size() != columns) {
      throw error(std::to_string(f.size()) + " columns where the lines before have " +
                  std::to_string(columns));
    }
    columns = f.size();
    if (!curve.samples.empty()) {
      const double before = curve.samples.back().frequency_hz;
      const std::string where = " (line " + std::to_string(previous_line) + ")";
      if (s.frequency_hz == before) {
        throw error("the frequency " + shown(s.frequency_hz) + " Hz again" + where);
      }
      if (s.frequency_hz < before) {
        throw error("the frequency " + shown(s.frequency_hz) + " Hz is below the one before, " +
                    shown(before) + " Hz" + where + ": the points must rise");
      }
    }
    previous_line = line_number;
    curve.samples.push_back(s);
  }
  if (curve.samples.empty()) throw CurveError(0, "no points (frequency, ohms, degrees)");
  curve.has_phase = columns == 3;
  return curve;
}

}  // namespace sv::model
