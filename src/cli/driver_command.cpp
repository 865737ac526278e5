#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/context.h"
#include "cli/driver_input.h"
#include "cli/picture_file.h"
#include "cli/values.h"
#include "driver/driver_file_format.h"
#include "model/driver_sheet.h"
#include "platform/file_names.h"
#include "platform/program_error.h"

// driver show and driver convert: a driver file's whole sheet, and the file in
// the other format; drivers: a folder of driver files as one table.

namespace sv::cli {

namespace {

using model::Quantity;

// The box a driver suits by its efficiency bandwidth product Fs/Qes.
constexpr double kSealedBelowEbp = 50;
constexpr double kVentedAboveEbp = 100;

std::string boxFor(const std::optional<double>& ebp) {
  if (!ebp) return "";
  if (*ebp < kSealedBelowEbp) return "sealed";
  if (*ebp > kVentedAboveEbp) return "vented";
  return "either";
}

// A figure in its shown unit, without the noise of the conversion from SI
// (0.07 m^3 shows as 70 L, not 70.00000000000001).
Figure shownValue(Quantity q, const std::optional<double>& si) {
  if (!si) return std::nullopt;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.12g", *si * model::infoOf(q).shown_per_si);
  return std::strtod(buffer, nullptr);
}

std::string figureText(const Figure& value) {
  if (!value) return "-";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6g", *value);
  return buffer;
}

// The characters of a UTF-8 text, as wide as a terminal shows them.
size_t shownWidth(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A driver file read with everything that follows from it, its contradictions told.
struct Sheet {
  LoadedDriver loaded;
  model::DriverSheet sheet;
  std::vector<std::string> contradictions;
  std::string name;  // UTF-8
};

Sheet sheetOf(const std::string& path, Files& files) {
  Sheet s;
  s.loaded = loadDriverFile(path, files);
  s.sheet = s.loaded.rich.sheet;
  model::deriveMissing(s.sheet);
  s.contradictions = model::contradictions(s.sheet);
  s.name = s.loaded.wdr ? fullName(s.loaded.rich) : hostName(s.loaded.record.name);
  for (const std::string& told : s.contradictions) warn(path, told);
  return s;
}

// --- driver show -------------------------------------------------------------

struct ShowOptions {
  std::string file;
  OutputOptions output;
};

int runShow(Context& context, const ShowOptions& o) {
  const Sheet s = sheetOf(o.file, context.machine.platform().files);
  Output out;
  out.add("name", s.name);
  out.add("format", std::string(s.loaded.wdr ? "wdr" : "dri"));
  std::string derived;
  out.text.push_back("Name    " + s.name);
  out.text.push_back(std::string("File    ") +
                     (s.loaded.wdr ? "a text driver file (.wdr)" : "a driver file (.DRI)"));
  for (std::size_t i = 0; i < model::kQuantities; ++i) {
    const auto q = static_cast<Quantity>(i);
    const model::QuantityInfo& info = model::infoOf(q);
    const model::SheetFigure& f = s.sheet[q];
    const Figure value = shownValue(q, f.value);
    out.add(info.key, value);
    if (q == Quantity::Vas) {
      Figure cubic_feet;
      if (f.value) cubic_feet = f.value.value() / model::kCubicMetresPerCubicFoot;
      out.add("vas_ft3", cubic_feet);
    }
    if (f.value && f.derived) derived += (derived.empty() ? "" : ",") + std::string(info.key);
    std::string line = padded(info.name, 6) + padded(figureText(value), 12) + padded(info.unit, 6) +
                       padded(info.meaning, 38);
    if (f.value && f.derived) line += "derived";
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.text.push_back(line);
  }
  out.add("derived", derived);
  std::string warnings;
  for (const std::string& told : s.contradictions) {
    warnings += (warnings.empty() ? "" : "; ") + told;
    out.text.push_back("warning: " + told);
  }
  out.add("warnings", warnings);
  write(out, o.output.chosen(), context.console.out);
  return 0;
}

// --- driver convert ----------------------------------------------------------

struct ConvertOptions {
  std::string in, out;
};

int runConvert(Context& context, const ConvertOptions& o) {
  const bool to_wdr = endsWithNoCase(o.out, ".wdr");
  if (!to_wdr && !endsWithNoCase(o.out, ".dri")) {
    throw UsageError("driver convert: \"" + o.out + "\" names neither a .wdr nor a .DRI file");
  }
  Files& files = context.machine.platform().files;
  const Sheet s = sheetOf(o.in, files);
  if (to_wdr) {
    writeWholeFile(files, o.out, writeWdr(s.loaded.rich));
    return 0;
  }
  // A .DRI holds the name and the screens' three figures, as the screens save them.
  DriverRecord record;
  record.name = listedName(s.name);
  std::vector<std::string> missing;
  const std::pair<Quantity, double*> kept[] = {
      {Quantity::Fs, &record.fs}, {Quantity::Qts, &record.qts}, {Quantity::Vas, &record.vas}};
  for (const auto& [q, target] : kept) {
    const std::optional<double> value = s.sheet.value(q);
    if (!value) {
      missing.emplace_back(model::infoOf(q).name);
      continue;
    }
    double shown = *value;
    if (q == Quantity::Vas) {
      try {
        shown = cubicFeetOfLitres(litresOf(*value));
      } catch (const ProgramError& e) {
        throw FileFailure{o.in, e.code, {"Vas is beyond what cubic feet hold"}};
      }
    }
    *target = static_cast<float>(shown);
  }
  if (!missing.empty()) {
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    throw FileFailure{
        shownFile(o.in), 0, {"no " + names + ", which a .DRI must hold, nor what it follows from"}};
  }
  writeWholeFile(files, o.out, writeDriverFile(record));
  std::string left;
  for (std::size_t i = 0; i < model::kQuantities; ++i) {
    const auto q = static_cast<Quantity>(i);
    if (q == Quantity::Fs || q == Quantity::Qts || q == Quantity::Vas) continue;
    const model::SheetFigure& f = s.loaded.rich.sheet[q];
    if (f.value) left += (left.empty() ? "" : ", ") + model::shownFigure(q, *f.value);
  }
  if (!left.empty()) {
    context.console.err << "sonavent: " << o.out
                        << ": a .DRI holds the name, Fs, Qts and Vas; left out: " << left << "\n";
  }
  return 0;
}

// --- drivers -----------------------------------------------------------------

struct ListOptions {
  std::vector<std::string> paths;
  std::string sort = "file";
  OutputOptions output;
};

struct Row {
  std::string file, name;
  Figure fs, qts, vas_ft3, vas_l, qes, ebp, spl;
  std::string box;
};

// The driver files of a folder (.DRI and .wdr, in either case), by name.
std::vector<std::string> folderFiles(Files& files, const std::string& folder) {
  std::vector<std::string> names;
  try {
    for (const char* pattern : {"*.DRI", "*.WDR"}) {
      for (const DirEntry& e : files.list(folder, pattern)) {
        if (!e.directory) names.push_back(e.name);
      }
    }
  } catch (const ProgramError& e) {
    throw FileFailure{folder, e.code, {}};
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  const std::string lead = folder.ends_with('/') ? folder : folder + "/";
  for (const std::string& name : names) paths.push_back(lead + name);
  return paths;
}

constexpr const char* kSortColumns[] = {"file", "name", "fs",          "qts",
                                        "vas",  "ebp",  "sensitivity", "box"};

bool before(const Row& a, const Row& b, const std::string& column) {
  auto figures = [](const Figure& x, const Figure& y) {
    if (x && y) return *x < *y;
    return x.has_value() && !y.has_value();  // a figure not known goes last
  };
  if (column == "name") return a.name < b.name;
  if (column == "fs") return figures(a.fs, b.fs);
  if (column == "qts") return figures(a.qts, b.qts);
  if (column == "vas") return figures(a.vas_l, b.vas_l);
  if (column == "ebp") return figures(a.ebp, b.ebp);
  if (column == "sensitivity") return figures(a.spl, b.spl);
  if (column == "box") {
    if (a.box.empty() != b.box.empty()) return b.box.empty();
    return a.box < b.box;
  }
  return a.file < b.file;
}

int runList(Context& context, const ListOptions& o) {
  Files& files = context.machine.platform().files;
  int status = 0;
  auto tell = [&](const FileFailure& f) {
    for (const std::string& line : failureLines(f)) {
      context.console.err << "sonavent: " << line << "\n";
    }
    status = 1;
  };
  std::vector<std::string> paths;
  for (const std::string& path : o.paths) {
    std::error_code ignored;
    if (path != "-" && std::filesystem::is_directory(path, ignored)) {
      try {
        const std::vector<std::string> inside = folderFiles(files, path);
        paths.insert(paths.end(), inside.begin(), inside.end());
      } catch (const FileFailure& f) {
        tell(f);
      }
    } else {
      paths.push_back(path);
    }
  }
  std::vector<Row> rows;
  for (const std::string& path : paths) {
    try {
      const Sheet s = sheetOf(path, files);
      Row r;
      r.file = shownFile(path);
      r.name = s.name;
      r.fs = shownValue(Quantity::Fs, s.sheet.value(Quantity::Fs));
      r.qts = shownValue(Quantity::Qts, s.sheet.value(Quantity::Qts));
      r.vas_l = shownValue(Quantity::Vas, s.sheet.value(Quantity::Vas));
      if (const auto vas = s.sheet.value(Quantity::Vas)) {
        r.vas_ft3 = *vas / model::kCubicMetresPerCubicFoot;
      }
      r.qes = shownValue(Quantity::Qes, s.sheet.value(Quantity::Qes));
      r.ebp = shownValue(Quantity::Ebp, s.sheet.value(Quantity::Ebp));
      r.spl = shownValue(Quantity::Spl, s.sheet.value(Quantity::Spl));
      r.box = boxFor(r.ebp);
      rows.push_back(std::move(r));
    } catch (const FileFailure& f) {
      tell(f);
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Row& a, const Row& b) { return before(a, b, o.sort); });

  if (o.output.chosen() != Format::Text) {
    std::vector<std::pair<std::string, Output>> results;
    for (const Row& r : rows) {
      Output out;
      out.add("name", r.name);
      out.add("fs_hz", r.fs);
      out.add("qts", r.qts);
      out.add("vas_ft3", r.vas_ft3);
      out.add("vas_l", r.vas_l);
      out.add("qes", r.qes);
      out.add("ebp_hz", r.ebp);
      out.add("sensitivity_db", r.spl);
      out.add("box", r.box);
      results.emplace_back(r.file, std::move(out));
    }
    writeBatch(results, o.output.chosen(), context.console.out);
    return status;
  }
  // The text form: one line a driver, each column as wide as its widest cell.
  const bool metric = o.output.metric;
  std::vector<std::vector<std::string>> cells = {
      {"File", "Name", "Fs Hz", "Qts", metric ? "Vas L" : "Vas ft3", "EBP", "SPL dB", "Box"}};
  for (const Row& r : rows) {
    cells.push_back({r.file, r.name, figureText(r.fs), figureText(r.qts),
                     figureText(metric ? r.vas_l : r.vas_ft3), figureText(r.ebp), figureText(r.spl),
                     r.box.empty() ? "-" : r.box});
  }
  std::vector<size_t> widths(cells.front().size(), 0);
  for (const auto& line : cells) {
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], shownWidth(line[i]));
  }
  Output out;
  for (const auto& line : cells) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      if (i > 0) text += "  ";
      // Names to the left, figures to the right.
      const bool left = i < 2 || i + 1 == line.size();
      const std::string gap(widths[i] - shownWidth(line[i]), ' ');
      text += left ? line[i] + gap : gap + line[i];
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.text.push_back(text);
  }
  write(out, Format::Text, context.console.out);
  return status;
}

}  // namespace

void addDriverCommand(CLI::App& app, Context& context, Run& run) {
  CLI::App* c = app.add_subcommand(
      "driver", "a driver file's whole sheet, or the file in the other format (.DRI, .wdr)");
  c->require_subcommand(1);

  auto show = std::make_shared<ShowOptions>();
  CLI::App* s = c->add_subcommand(
      "show", "every figure of a driver file with its unit, those derived marked as derived");
  s->add_option("file", show->file,
                "a .DRI or a .wdr file (told apart by what it holds); - reads standard input")
      ->required()
      ->type_name("FILE");
  // Its figures have fixed units: --metric would change nothing.
  addFormatOption(*s, show->output);
  s->callback(
      [&context, &run, show] { run = [&context, show] { return runShow(context, *show); }; });

  auto convert = std::make_shared<ConvertOptions>();
  CLI::App* v = c->add_subcommand(
      "convert",
      "a driver file in the other format: OUT ending in .wdr or .DRI (a .DRI keeps the name, Fs, "
      "Qts and Vas, and tells what it leaves out)");
  v->add_option("in", convert->in, "the driver file read (.DRI or .wdr)")
      ->required()
      ->type_name("FILE");
  v->add_option("out", convert->out, "the file written, .wdr or .DRI")
      ->required()
      ->type_name("FILE");
  v->callback([&context, &run, convert] {
    run = [&context, convert] { return runConvert(context, *convert); };
  });
}

void addDriversCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<ListOptions>();
  CLI::App* c = app.add_subcommand(
      "drivers",
      "the driver files of folders (or the files given) as one table: Fs, Qts, Vas, EBP, "
      "sensitivity and the box each suits (EBP below 50 sealed, above 100 vented, else either)");
  c->add_option("paths", o->paths, "folders (their .DRI and .wdr files) or driver files")
      ->required()
      ->type_name("DIR|FILE");
  c->add_option("--sort", o->sort,
                "the column the rows are sorted by: file (the default), name, fs, qts, vas, ebp, "
                "sensitivity or box")
      ->check(CLI::IsMember(
          std::vector<std::string>(std::begin(kSortColumns), std::end(kSortColumns))));
  addOutputOptions(*c, o->output);
  c->callback([&context, &run, o] { run = [&context, o] { return runList(context, *o); }; });
}

}  // namespace sv::cli
