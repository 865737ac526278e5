#include "cli/wdr_file.h"

#include <ini.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <system_error>

namespace sv::cli {

namespace {

using model::Quantity;

constexpr const char* kSection = "Driver";

struct KeyOf {
  const char* key;
  Quantity q;
  const char* si_unit;
};
// In the order the format's files list them.
constexpr KeyOf kFigureKeys[] = {
    {"Qts", Quantity::Qts, ""},      {"Znom", Quantity::Znom, "ohms"},
    {"Fs", Quantity::Fs, "hertz"},   {"Pe", Quantity::Pe, "watts"},
    {"SPL", Quantity::Spl, "dB"},    {"Re", Quantity::Re, "ohms"},
    {"Le", Quantity::Le, "henries"}, {"BL", Quantity::Bl, "tesla metres"},
    {"Xmax", Quantity::Xmax, "m"},   {"Cms", Quantity::Cms, "m/N"},
    {"Qms", Quantity::Qms, ""},      {"Qes", Quantity::Qes, ""},
    {"Rms", Quantity::Rms, "kg/s"},  {"Mms", Quantity::Mms, "kg"},
    {"Sd", Quantity::Sd, "m^2"},     {"Vas", Quantity::Vas, "m^3"},
    {"Vd", Quantity::Vd, "m^3"},     {"no", Quantity::Eta0, "a fraction"},
    {"Dd", Quantity::Dd, "m"},       {"EBP", Quantity::Ebp, "hertz"},
};

bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  const size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string_view::npos) return {};
  const size_t to = text.find_last_not_of(" \t\r\n");
  return text.substr(from, to - from + 1);
}

bool validUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t more = 0;
    if (b < 0x80) {
      more = 0;
    } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
      more = 1;
    } else if ((b & 0xF0) == 0xE0) {
      more = 2;
    } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
      more = 3;
    } else {
      return false;
    }
    if (more > 0 && i + more >= text.size()) return false;
    for (size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// A name in UTF-8; the older files of Windows programs are in its Latin code page.
std::string utf8Text(std::string_view text) {
  if (validUtf8(text)) return std::string(text);
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// A figure's text as the format holds it: a plain number, 0 when not known.
struct ParsedFigure {
  std::optional<double> value;  // empty: 0, not known
  std::string problem;
  double rounding = 0;
};

ParsedFigure parseFigure(std::string_view text, const char* si_unit) {
  ParsedFigure parsed;
  std::string_view number = trimmed(text);
  const std::string quoted = "\"" + std::string(number) + "\"";
  if (number.empty()) return parsed;  // an empty figure: not known, as a 0
  std::string_view digits = number;
  if (digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const size_t used = static_cast<size_t>(end - digits.data());
  const bool numeric_start =
      used > 0 && (std::isdigit(static_cast<unsigned char>(digits.front())) ||
                   digits.front() == '.' || digits.front() == '-');
  if (error == std::errc::result_out_of_range) {
    parsed.problem = quoted + " is too large a number";
    return parsed;
  }
  if (error != std::errc() || !numeric_start || !std::isfinite(value)) {
    parsed.problem = quoted + " is not a number";
    return parsed;
  }
  const std::string_view rest = trimmed(digits.substr(used));
  if (!rest.empty()) {
    if (rest.front() == ',' && rest.size() > 1 &&
        std::isdigit(static_cast<unsigned char>(rest[1]))) {
      parsed.problem = quoted + " is not a number (a decimal comma: the format takes a point)";
    } else if (std::isalpha(static_cast<unsigned char>(rest.front())) || rest.front() == '%') {
      parsed.problem = "unknown unit \"" + std::string(rest) + "\" (the format's figures are plain";
      parsed.problem += *si_unit != '\0' ? std::string(" numbers in ") + si_unit : " numbers";
      parsed.problem += ")";
    } else {
      parsed.problem = quoted + " is not a number";
    }
    return parsed;
  }
  if (value < 0) {
    parsed.problem = std::string(number) + " is below 0";
    return parsed;
  }
  if (value == 0) return parsed;
  parsed.value = value;
  parsed.rounding = statedRounding(number, value);
  return parsed;
}

// The parse: the lines fed to the INI reader one at a time, so each key's line is known.
struct Parse {
  std::string_view rest;
  int line = 0;
  WdrRead read;
  bool in_driver = false;
  bool section_seen = false;
  bool driver_seen = false;
  std::string other_sections;
  std::map<std::string, int> first_line;  // lower-case key: its line
  std::optional<double> c, rho;
};

constexpr int kLongestLine = 197;  // the INI reader's buffer, less the line end

char* nextLine(char* buffer, int size, void* stream) {
  auto* p = static_cast<Parse*>(stream);
  if (p->rest.empty()) return nullptr;
  const size_t end = p->rest.find('\n');
  std::string_view line = p->rest.substr(0, end == std::string_view::npos ? end : end + 1);
  p->rest.remove_prefix(line.size());
  ++p->line;
  const std::string_view text = trimmed(line);
  if (static_cast<int>(line.size()) > size - 1 || static_cast<int>(text.size()) > kLongestLine) {
    p->read.problems.push_back("line " + std::to_string(p->line) + ": longer than " +
                               std::to_string(kLongestLine) + " characters");
    line = "\n";
  }
  // A section's heading is told here: the reader names it only with its keys.
  if (text.size() >= 2 && text.front() == '[') {
    const size_t close = text.find(']');
    const std::string name(text.substr(1, close == std::string_view::npos ? 0 : close - 1));
    p->section_seen = true;
    p->in_driver = sameNoCase(name, kSection);
    p->driver_seen |= p->in_driver;
    if (!p->in_driver) p->other_sections += (p->other_sections.empty() ? "[" : ", [") + name + "]";
  }
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return buffer;
}

int onKey(void* user, const char* section, const char* name, const char* value) {
  auto* p = static_cast<Parse*>(user);
  const std::string key = name;
  const std::string at = "line " + std::to_string(p->line) + " (" + key + "): ";
  if (*section == '\0') {
    p->read.problems.push_back(at + "outside any section (the figures belong under [" + kSection +
                               "])");
    return 1;
  }
  if (!sameNoCase(section, kSection)) return 1;  // another program's section
  std::string lower;
  for (const char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const auto seen = p->first_line.find(lower); seen != p->first_line.end()) {
    if (seen->second != p->line) {
      p->read.problems.push_back(at + "given again (first on line " + std::to_string(seen->second) +
                                 ")");
    }
    return 1;
  }
  p->first_line[lower] = p->line;
  RichDriver& d = p->read.driver;
  const std::string_view text = trimmed(value);
  if (sameNoCase(key, "Brand")) {
    d.brand = utf8Text(text);
    return 1;
  }
  if (sameNoCase(key, "Model")) {
    d.model = utf8Text(text);
    return 1;
  }
  if (sameNoCase(key, "Comment")) {
    d.comment = utf8Text(text);
    return 1;
  }
  if (sameNoCase(key, "c") || sameNoCase(key, "roo")) {
    // The air the file's figures were worked out with.
    const ParsedFigure f = parseFigure(text, sameNoCase(key, "c") ? "m/s" : "kg/m^3");
    if (!f.problem.empty()) {
      p->read.problems.push_back(at + f.problem);
    } else if (f.value) {
      const bool speed = sameNoCase(key, "c");
      const bool plausible =
          speed ? (*f.value >= 250 && *f.value <= 450) : (*f.value >= 0.5 && *f.value <= 2);
      if (!plausible) {
        p->read.problems.push_back(at + std::string(text) + " is no " +
                                   (speed ? "speed of sound in air (250 to 450 m/s)"
                                          : "density of air (0.5 to 2 kg/m^3)"));
      } else {
        (speed ? p->c : p->rho) = f.value;
      }
    }
    return 1;
  }
  for (const KeyOf& k : kFigureKeys) {
    if (!sameNoCase(key, k.key)) continue;
    const ParsedFigure f = parseFigure(text, k.si_unit);
    if (!f.problem.empty()) {
      p->read.problems.push_back(at + f.problem);
    } else if (f.value) {
      d.sheet.state(k.q, *f.value, f.rounding);
      d.line[static_cast<size_t>(k.q)] = p->line;
    }
    return 1;
  }
  return 1;  // a key of the format that the model has no use for
}

std::string figureText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general);
  return std::string(buffer.data(), result.ptr);
}

bool keyValueLine(std::string_view line) {
  const size_t eq = line.find('=');
  return eq != std::string_view::npos && eq > 0 && line.front() != '[';
}

// A name on one line: a line end or another control byte in it would end the value.
std::string oneLine(const std::string& text) {
  std::string out;
  for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  return std::string(trimmed(out));
}

}  // namespace

double statedRounding(std::string_view text, double value) {
  if (value == 0) return 0;
  text = trimmed(text);
  const size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
  }
  const size_t point = mantissa.find('.');
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  return 0.5 * std::pow(10.0, exponent - decimals) / std::fabs(value);
}

double litresOf(double cubic_metres) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.12g", cubic_metres / model::kCubicMetresPerLitre);
  return std::strtod(buffer, nullptr);
}

std::string fullName(const RichDriver& driver) {
  if (driver.brand.empty()) return driver.model;
  if (driver.model.empty()) return driver.brand;
  return driver.brand + " " + driver.model;
}

bool isWdrText(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  // A byte order mark leads some of them.
  if (bytes.starts_with("\xEF\xBB\xBF")) from = 3;
  while (from < bytes.size() && lines.size() < 2) {
    size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = trimmed(bytes.substr(from, end - from));
    from = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    lines.push_back(line);
  }
  if (lines.empty()) return false;
  if (lines[0].front() == '[' && lines[0].back() == ']') return true;
  return lines.size() == 2 && keyValueLine(lines[0]) && keyValueLine(lines[1]);
}

WdrRead readWdr(std::string_view bytes) {
  Parse p;
  // A byte order mark leads the files of some editors.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  p.rest = bytes;
  const int bad_line = ini_parse_stream(nextLine, &p, onKey, &p);
  if (bad_line > 0) {
    p.read.problems.push_back("line " + std::to_string(bad_line) +
                              ": neither a [section] nor a Key=value line");
  }
  if (!p.driver_seen && p.read.problems.empty()) {
    p.read.problems.push_back(
        "line 1: no [" + std::string(kSection) + "] section" +
        (p.other_sections.empty() ? std::string() : " (it has " + p.other_sections + ")"));
  }
  if (p.c) p.read.driver.sheet.speed_of_sound = *p.c;
  if (p.rho) p.read.driver.sheet.air_density = *p.rho;
  return std::move(p.read);
}

std::string writeWdr(const RichDriver& driver) {
  std::string out = "[" + std::string(kSection) + "]\r\n";
  out += "Brand=" + oneLine(driver.brand) + "\r\n";
  out += "Model=" + oneLine(driver.model) + "\r\n";
  out += "Comment=" + oneLine(driver.comment) + "\r\n";
  for (const KeyOf& k : kFigureKeys) {
    const model::SheetFigure& f = driver.sheet[k.q];
    out += std::string(k.key) + "=" + (f.value && !f.derived ? figureText(*f.value) : "0") + "\r\n";
  }
  out += "c=" + figureText(driver.sheet.speed_of_sound) + "\r\n";
  out += "roo=" + figureText(driver.sheet.air_density) + "\r\n";
  return out;
}

}  // namespace sv::cli
