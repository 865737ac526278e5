#include <cctype>
#include <cmath>

#include "cli/context.h"
#include "cli/driver_input.h"
#include "cli/values.h"
#include "design/design_steps.h"
#include "model/alignments.h"
#include "model/box.h"

// align: the named alignments that exist for a driver's Qts, vented with the
// box's leakage QL and sealed, with the program's own optimum beside them.

namespace sv::cli {

namespace {

constexpr NumberRule kQts{0.01f, 999.0f, Unit::None};
constexpr NumberRule kLossQ{0.1f, 1000000.0f, Unit::None, false};

struct AlignOptions {
  DriverOptions driver;
  std::string ql;
  OutputOptions output;
};

std::string keyOf(const std::string& name) {
  std::string key;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    key += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_';
  }
  return key;
}

int runAlign(Context& context, const AlignOptions& o) {
  const bool withDriver =
      !o.driver.file.empty() || o.driver.fs_option->count() > 0 || o.driver.vas_option->count() > 0;
  DriverRecord driver;
  if (withDriver) {
    driver = readDriver(o.driver, context.machine.platform().files);
  } else {
    if (o.driver.qts_option->count() == 0) throw UsageError("--qts: no value given (0.01 to 999)");
    driver.qts = readNumber("--qts", o.driver.qts, kQts);
  }
  const double ql = o.ql.empty() ? model::kVentedLeakageQ : readNumber("--ql", o.ql, kLossQ);
  const bool metric = o.output.metric;
  Output out;
  out.addEntered("qts", driver.qts);
  out.addEntered("ql", ql);
  if (withDriver) {
    out.addEntered("fs_hz", driver.fs);
    out.addEntered("vas_ft3", driver.vas);
  }

  // Each row: Qt or Qtc, h or Fc/Fs, alpha, and for the driver Fb or Fc, Vb and F3.
  auto volume = [&](double alpha) -> Figure {
    if (!withDriver) return {};
    const double vb = driver.vas / alpha;
    return metric ? inLitres(vb) : Figure(vb);
  };
  auto hertz = [&](double ratio) -> Figure {
    if (!withDriver) return {};
    return ratio * driver.fs;
  };
  const std::string vbUnit = metric ? "l" : "ft3";
  std::vector<std::string> names;
  std::vector<std::vector<Figure>> rows;
  auto add = [&](const std::string& name, double q, double ratio, double alpha, double f3) {
    const std::string k = keyOf(name);
    out.add(k + "_q", q);
    out.add(k + "_h", ratio);
    out.add(k + "_alpha", alpha);
    out.add(k + "_f3_ratio", f3);
    if (withDriver) {
      out.add(k + "_f_hz", hertz(ratio));
      out.add(k + (metric ? "_vb_l" : "_vb_ft3"), volume(alpha));
      out.add(k + "_f3_hz", hertz(f3));
    }
    names.push_back(name);
    rows.push_back({q, ratio, alpha, hertz(ratio), volume(alpha), hertz(f3)});
  };

  const std::vector<model::VentedAlignment> vented = model::ventedAlignments(driver.qts, ql);
  for (const model::VentedAlignment& a : vented) add(a.name, a.qt, a.h, a.alpha, a.f3);
  const size_t ventedCount = rows.size();
  const model::VentedAlignment b4 = model::butterworthAlignment(ql);
  out.add("b4_qt_needed", b4.qt);

  Steps steps;
  if (withDriver) {
    // The program's own optimum for this driver, as the ported screen computes it.
    const DesignFigures optimum = optimumFromDriver(driver, steps);
    if (optimum.complete(kOptimalPorted)) {
      const double h = *optimum.tuningFrequency / driver.fs;
      const double alpha = driver.vas / *optimum.boxVolume;
      add("optimum", driver.qts, h, alpha, *optimum.ventedF3 / driver.fs);
    }
  }
  const size_t optimumEnd = rows.size();
  for (const model::SealedAlignment& a : model::sealedAlignments(driver.qts)) {
    add("sealed " + a.name, a.qtc, a.fc, a.alpha, a.f3);
  }

  out.text.push_back(masked("Qts = #.###", driver.qts) + masked(", QL = ######.#", ql));
  out.text.push_back(masked("The B4 alignment needs Qt = #.####", b4.qt) +
                     masked(" (alpha ##.####", b4.alpha) + ")");
  auto section = [&](const std::string& title, size_t from, size_t to, const char* ratioHead,
                     const char* fHead) {
    out.text.emplace_back();
    out.text.push_back(title);
    std::vector<std::vector<Figure>> part(rows.begin() + static_cast<long>(from),
                                          rows.begin() + static_cast<long>(to));
    std::vector<std::string> lines;
    std::vector<TextColumn> columns = {
        {"Q", "#.####"}, {ratioHead, "##.####"}, {"ALPHA", "###.####"}};
    if (withDriver) {
      columns.push_back({fHead, "#####.##"});
      columns.push_back({metric ? "VB (l)" : "VB (ft3)", "#####.###"});
      columns.push_back({"F3 (Hz)", "#####.##"});
    }
    addColumns(lines, columns, part);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string name = i == 0 ? "NAME" : names[from + i - 1];
      name.resize(20, ' ');
      out.text.push_back(name + lines[i]);
    }
  };
  if (optimumEnd > 0) {
    section(ventedCount == optimumEnd ? "Vented:" : "Vented (the program's optimum last):", 0,
            optimumEnd, "FB/FS", "FB (Hz)");
  } else {
    out.text.emplace_back();
    out.text.emplace_back("No named vented alignment for this Qts.");
  }
  if (rows.size() > optimumEnd) section("Sealed:", optimumEnd, rows.size(), "FC/FS", "FC (Hz)");
  return finish(context, "align", out, o.output, steps);
}

}  // namespace

void addAlignCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<AlignOptions>();
  CLI::App* c = app.add_subcommand(
      "align",
      "the named alignments for a driver's Qts: vented B4, QB3, SC4, C4, BB4 with leakage QL, "
      "sealed Qtc 0.5, 0.577, 0.707 and 1.0, and the program's optimum");
  addDriverOptions(*c, o->driver);
  // The alignments name no driver: a name would change nothing.
  c->remove_option(o->driver.name_option);
  o->driver.name_option = nullptr;
  addNumber(*c, "--ql", o->ql, "the vented box's leakage Q (0.1 to 1000000, default 7)");
  addOutputOptions(*c, o->output);
  c->callback([&context, &run, o] { run = [&context, o] { return runAlign(context, *o); }; });
}

}  // namespace sv::cli
