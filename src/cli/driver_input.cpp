#include "cli/driver_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "cli/steps.h"
#include "cli/values.h"
#include "driver/driver_file_format.h"
#include "model/air.h"
#include "platform/file_names.h"
#include "platform/program_error.h"

namespace sv::cli {

namespace {

// The ranges of the design screens' driver prompts.
constexpr NumberRule kQts{0.01f, 999.0f, Unit::None};
constexpr NumberRule kVas{0.01f, 999.0f, Unit::CubicFeet};
constexpr NumberRule kFs{1.0f, 999.0f, Unit::Hertz};

// A value typed, or else the file's as the prompt offers it: an empty entry
// takes a default that is not 0, in single precision and without a range test.
double driverValue(const std::string& option, const CLI::Option* given, const std::string& text,
                   const NumberRule& rule, const std::optional<double>& from_file) {
  if (given && given->count() > 0) return readNumber(option, text, rule);
  const float offered = from_file ? static_cast<float>(*from_file) : 0.0f;
  if (offered == 0) {
    throw UsageError(option + ": no value given" +
                     (from_file ? std::string(" and the driver file holds 0") : std::string()) +
                     " (" + rangeText(rule) + ")");
  }
  return offered;
}

// A driver file's fields in their order, as the messages name them.
constexpr const char* kFieldNames[] = {"name", "Fs", "Qts", "Vas"};

// What a code of the file functions means for the file named.
std::string inWords(int code, const std::string& file) {
  switch (code) {
    case err::kFileNotFound:
      return "no such file";
    case err::kPathNotFound:
      return "no such directory";
    case err::kPermissionDenied:
      return "permission denied";
    case err::kDiskFull:
      return "the disk is full";
    case err::kBadFileName:
      return "not a usable file name";
    case err::kPathFileAccessError: {
      // The host refused it as a file to read: say what it is instead.
      std::error_code ignored;
      const auto type = std::filesystem::status(file, ignored).type();
      if (type == std::filesystem::file_type::directory) return "a directory, not a file";
      if (type == std::filesystem::file_type::fifo) return "a FIFO, not a file";
      if (type != std::filesystem::file_type::regular) return "not a regular file";
      return "cannot be opened";
    }
    case err::kDeviceIoError:
      return "an input/output error";
    default:
      return "cannot be read";
  }
}

// Bytes no text file holds (a tab, the line ends and the DOS end-of-file mark aside).
bool binary(const std::string& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != 0x1A) return true;
  }
  return false;
}

// LF line ends as CR LF: what a Linux editor writes reads as the program's own.
std::string withCrLf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}

// Standard input, read once: "--driver -" for several designs is one driver.
std::istream* standardInput = nullptr;
std::optional<std::string> standardInputBytes;
std::ostream* warnings = nullptr;
std::set<std::string> warned;

// One byte more than a reader takes: a text driver file that long is refused.
constexpr size_t kReadBytes = kDriverFileUsableBytes + 1;

std::string standardInputText() {
  if (!standardInputBytes) {
    std::string bytes;
    if (standardInput) {
      bytes.resize(kReadBytes);
      standardInput->read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<size_t>(standardInput->gcount()));
    }
    standardInputBytes = std::move(bytes);
  }
  return *standardInputBytes;
}

// The text of each line of a driver file (CR LF ends), for what a value read as
// 0 was: a line of letters reads as 0 too.
std::vector<std::string> lineTexts(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= bytes.size() && lines.size() < 4) {
    const size_t end = bytes.find("\r\n", from);
    lines.push_back(bytes.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  return lines;
}

// A value's text that reads as 0 without being a zero: no digit at its start.
bool notANumber(const std::string& text) {
  const size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return false;  // an empty line is no value
  const char c = text[at];
  return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-');
}

// The bytes of a driver file, or why it is none.
std::string fileBytes(const std::string& path, Files& files) {
  std::string bytes;
  if (path == "-") {
    bytes = standardInputText();
  } else {
    try {
      bytes = files.readFile(path, kReadBytes);
    } catch (const ProgramError& e) {
      throw FileFailure{shownFile(path), e.code, {inWords(e.code, path)}};
    }
  }
  if (bytes.empty()) {
    throw FileFailure{shownFile(path), err::kInputPastEnd, {"an empty file, not a driver file"}};
  }
  if (binary(bytes)) {
    throw FileFailure{shownFile(path), 0, {"binary data, not a driver file"}};
  }
  return bytes;
}

// The fields of a four-line driver file, or why it is none.
DriverFileFields readFields(const std::string& path, std::string bytes,
                            std::vector<std::string>& lines) {
  // What lies beyond the usable bytes reads as beyond the end of the file.
  if (bytes.size() > kDriverFileUsableBytes) bytes.resize(kDriverFileUsableBytes);
  DriverFileFields fields = readDriverFile(withCrLf(bytes));
  lines = lineTexts(withCrLf(bytes));
  if (fields.error == err::kInputPastEnd) {
    throw FileFailure{shownFile(path),
                      fields.error,
                      {"not a driver file: it ends after line " + std::to_string(fields.count) +
                       " (a driver file has four lines: name, Fs, Qts, Vas)"}};
  }
  if (fields.error != 0) {
    throw FileFailure{shownFile(path),
                      fields.error,
                      {"line " + std::to_string(fields.count + 1) + " (" +
                       kFieldNames[fields.count] + "): a number too large"}};
  }
  return fields;
}

// The line the usable bytes end in.
std::string pastLine(const std::string& bytes) {
  const auto ends = std::count(bytes.begin(), bytes.begin() + kDriverFileUsableBytes, '\n');
  return "line " + std::to_string(ends + 1);
}

// A text driver file, or every reason it is none.
RichDriver readRich(const std::string& path, const std::string& bytes) {
  if (bytes.size() > kDriverFileUsableBytes) {
    throw FileFailure{
        shownFile(path),
        0,
        {pastLine(bytes) + ": the file goes on past " +
         std::to_string(kDriverFileUsableBytes / 1024) + " KiB, longer than any driver file"}};
  }
  WdrRead read = readWdr(bytes);
  if (!read.problems.empty()) throw FileFailure{shownFile(path), 0, read.problems};
  return std::move(read.driver);
}

// The screens' record of a text driver file's figures (0 where it has none).
DriverRecord recordOf(const std::string& path, const RichDriver& rich) {
  using model::Quantity;
  DriverRecord record;
  record.name = listedName(fullName(rich));
  record.fs = rich.sheet.value(Quantity::Fs).value_or(0);
  record.qts = rich.sheet.value(Quantity::Qts).value_or(0);
  if (const auto vas = rich.sheet.value(Quantity::Vas)) {
    try {
      // Litres to cubic feet as --vas 70L converts them.
      record.vas = cubicFeetOfLitres(litresOf(*vas));
    } catch (const ProgramError& e) {
      throw FileFailure{shownFile(path),
                        e.code,
                        {shownFigure(Quantity::Vas, *vas) + " is beyond what cubic feet hold"}};
    }
  }
  return record;
}

}  // namespace

void useStandardInput(std::istream* in) {
  standardInput = in;
  standardInputBytes.reset();
}

std::vector<std::string> failureLines(const FileFailure& failure) {
  std::vector<std::string> problems = failure.problems;
  if (problems.empty()) problems.push_back(inWords(failure.code, failure.file));
  // The program's own report, where it has one for what happened.
  const std::string code = failure.code != 0 ? " [" + errorReport(failure.code) + "]" : "";
  std::vector<std::string> lines;
  lines.reserve(problems.size());
  for (const std::string& problem : problems) {
    std::string line = failure.file;
    line += ": ";
    line += problem;
    line += code;
    lines.push_back(std::move(line));
  }
  return lines;
}

void addDriverOptions(CLI::App& command, DriverOptions& options) {
  command
      .add_option("--driver", options.file,
                  "a driver file: a .DRI as the program writes it, or a text driver file "
                  "(.wdr, SI units); - reads it from standard input")
      ->type_name("FILE");
  options.fs_option = command.add_option("--fs", options.fs, "free air resonance (1 to 999 hertz)")
                          ->expected(0, 1)
                          ->type_name("HZ");
  options.qts_option =
      command.add_option("--qts", options.qts, "Qts (0.01 to 999)")->expected(0, 1)->type_name("Q");
  options.vas_option =
      command.add_option("--vas", options.vas, "Vas (0.01 to 999 cubic feet, or litres: 70L)")
          ->expected(0, 1)
          ->type_name("V");
  options.name_option =
      command.add_option("--name", options.name, "the driver's name")->type_name("TEXT");
}

std::string shownFile(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

void useWarnings(std::ostream* err) {
  warnings = err;
  warned.clear();
}

void warn(const std::string& file, const std::string& text) {
  const std::string line = "sonavent: " + shownFile(file) + ": warning: " + text + "\n";
  // A driver read for each of several designs is told about once.
  if (warnings && warned.insert(line).second) *warnings << line;
}

LoadedDriver loadDriverFile(const std::string& path, Files& files) {
  const std::string bytes = fileBytes(path, files);
  LoadedDriver loaded;
  if (isWdrText(bytes)) {
    loaded.wdr = true;
    loaded.rich = readRich(path, bytes);
    loaded.record = recordOf(path, loaded.rich);
    return loaded;
  }
  std::vector<std::string> lines;
  const DriverFileFields fields = readFields(path, bytes, lines);
  loaded.record.name = fields.name;
  loaded.record.fs = fields.fs;
  loaded.record.qts = fields.qts;
  loaded.record.vas = fields.vas;
  loaded.rich.model = hostName(fields.name);
  using model::Quantity;
  // Its figures as the screens hold them (0.35, not 0.3499999940395355), in SI.
  auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
  const std::pair<Quantity, double> stated[] = {
      {Quantity::Fs, asEntered(single(fields.fs))},
      {Quantity::Qts, asEntered(single(fields.qts))},
      {Quantity::Vas, enteredLitres(single(fields.vas)).value_or(0) * model::kCubicMetresPerLitre}};
  for (size_t i = 0; i < 3; ++i) {
    const auto& [q, si] = stated[i];
    if (!(si > 0)) continue;
    const std::string text = i + 1 < lines.size() ? lines[i + 1] : "";
    // A figure the screens wrote holds single precision's 7 digits.
    const double rounding = std::max(statedRounding(text, si), 0.5e-7);
    loaded.rich.sheet.state(q, si, std::isfinite(rounding) ? rounding : 0.5e-7);
    loaded.rich.line[static_cast<size_t>(q)] = static_cast<int>(i) + 2;
  }
  return loaded;
}

DriverRecord readDriver(const DriverOptions& options, Files& files, RichDriver* rich) {
  std::optional<DriverFileFields> file;
  if (!options.file.empty()) {
    const std::string bytes = fileBytes(options.file, files);
    std::vector<std::string> lines;
    std::optional<RichDriver> text;
    if (isWdrText(bytes)) {
      text = readRich(options.file, bytes);
      model::deriveMissing(text->sheet);
      const DriverRecord record = recordOf(options.file, *text);
      file = DriverFileFields{record.name, record.fs, record.qts, record.vas, 4, 0};
    } else {
      file = readFields(options.file, bytes, lines);
    }
    // The file's values that stand (no option overrides them) within the
    // prompts' ranges, every one out of range told; 0 is no value at all.
    FileFailure refused{shownFile(options.file), 0, {}};
    const std::pair<const CLI::Option*, const NumberRule*> rules[] = {
        {options.fs_option, &kFs}, {options.qts_option, &kQts}, {options.vas_option, &kVas}};
    const double values[] = {file->fs, file->qts, file->vas};
    constexpr model::Quantity kScreens[] = {model::Quantity::Fs, model::Quantity::Qts,
                                            model::Quantity::Vas};
    for (size_t i = 0; i < 3; ++i) {
      const auto& [option, rule] = rules[i];
      const auto value = static_cast<float>(values[i]);
      if (option && option->count() > 0) continue;
      if (text) {
        // Where the figure stands in the file, or what it follows from.
        const model::Quantity q = kScreens[i];
        const int line = text->line[static_cast<size_t>(q)];
        const std::string name = model::infoOf(q).name;
        const std::string where =
            line > 0 ? "line " + std::to_string(line) + " (" + name + ")" : name + " (derived)";
        if (value == 0) {
          refused.problems.push_back("no " + name + ", and none follows from the file's figures");
        } else if (!(rule->minimum <= value && value <= rule->maximum)) {
          refused.problems.push_back(where + ": " + model::shownFigure(q, *text->sheet.value(q)) +
                                     " is out of range (" + rangeText(*rule) + ")");
        }
        continue;
      }
      const std::string line_text = i + 1 < lines.size() ? lines[i + 1] : "";
      if (value == 0 && notANumber(line_text)) {
        refused.problems.push_back("line " + std::to_string(i + 2) + " (" + kFieldNames[i + 1] +
                                   "): \"" + hostName(line_text) + "\" is not a number (" +
                                   rangeText(*rule) + ")");
        continue;
      }
      if (value == 0) continue;
      if (!(rule->minimum <= value && value <= rule->maximum)) {
        refused.problems.push_back("line " + std::to_string(i + 2) + " (" + kFieldNames[i + 1] +
                                   "): " + singleText(value) + " is out of range (" +
                                   rangeText(*rule) + ")");
      }
    }
    if (!refused.problems.empty()) throw refused;
    if (text) {
      for (const std::string& told : model::contradictions(text->sheet)) warn(options.file, told);
      if (rich) *rich = std::move(*text);
    }
  }
  DriverRecord driver;
  if (file) driver.name = file->name;
  // The name is held as a file holds it, in the program's code page: what the
  // pictures draw. A character the code page lacks stands as the stand-in.
  if (options.name_option && options.name_option->count() > 0) {
    driver.name = listedName(options.name);
  }
  auto fromFile = [&](double DriverFileFields::*field) -> std::optional<double> {
    if (!file) return std::nullopt;
    return (*file).*field;
  };
  driver.qts =
      driverValue("--qts", options.qts_option, options.qts, kQts, fromFile(&DriverFileFields::qts));
  driver.vas =
      driverValue("--vas", options.vas_option, options.vas, kVas, fromFile(&DriverFileFields::vas));
  driver.fs =
      driverValue("--fs", options.fs_option, options.fs, kFs, fromFile(&DriverFileFields::fs));
  return driver;
}

}  // namespace sv::cli
