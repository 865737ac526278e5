#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "command_line_run.h"
#include "decoders.h"
#include "temp_dir.h"
#include "text_search.h"

// The command line beyond the screens' tables: response and power over any
// range, the phase, the group delay, the excursion at a power, and designs
// compared on one graph.

namespace sv {
namespace {

using nlohmann::json;

constexpr double kPi = std::numbers::pi;

using Result = test::CliResult;
constexpr auto& run = test::runCli;

constexpr auto& runJson = test::runCliJson;

constexpr auto& lines = test::textLines;

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::string exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

const std::vector<std::string> kSealed = {"sealed", "--fs", "25",    "--qts", ".35",
                                          "--vas",  "4",    "--qtc", ".707"};
// The power screen's reference design and entries.
const std::vector<std::string> kPorted = {"ported", "--fs",     "30", "--qts",    ".4", "--vas",
                                          "3",      "--volume", "2",  "--tuning", "30"};
const std::vector<std::string> kEntries = {"--cone-diameter", "6.5", "--excursion", ".25",
                                           "--max-power",     "100", "--re",        "6",
                                           "--qes",           ".45"};

// s^2 / (s^2 + s / Q + 1), s = j f / fc: its level, phase and group delay.
struct SecondOrder {
  double fc, q;
  double db(double f) const {
    const double x = f / fc;
    return 20 * std::log10(x * x / std::hypot(1 - x * x, x / q));
  }
  double phaseDeg(double f) const {
    const double x = f / fc;
    return 90 + std::atan(q * (1 - x * x) / x) * 180 / kPi;
  }
  double delayMs(double f) const {
    const double w = 2 * kPi * f, w0 = 2 * kPi * fc;
    return 1000 * (w0 / q) * (w0 * w0 + w * w) /
           ((w0 * w0 - w * w) * (w0 * w0 - w * w) + (w * w0 / q) * (w * w0 / q));
  }
};

TEST(CommandLineAnalysis, ResponseOverAnyRangeUnclampedWithTheSealedBoxsPhaseAndDelay) {
  const json j =
      runJson(with({"response"}, with(kSealed, {"--from", "5", "--to", "2000", "--points", "31",
                                                "--phase", "--group-delay"})));
  // The entered Qtc reads back as the single-precision value the design used.
  const SecondOrder box{j["system_resonance_hz"].get<double>(),
                        static_cast<float>(j["qtc"].get<double>())};
  EXPECT_EQ(j["from_hz"], 5);
  EXPECT_EQ(j["to_hz"], 2000);
  EXPECT_EQ(j["points"], 31);
  EXPECT_FALSE(j.contains("resolution_hz"));
  const json& points = j["response"];
  ASSERT_EQ(points.size(), 31u);
  EXPECT_EQ(points.front()["hz"], 5);
  EXPECT_EQ(points.back()["hz"], 2000);
  for (size_t i = 0; i < points.size(); ++i) {
    const double f = points[i]["hz"].get<double>();
    EXPECT_NEAR(f, 5 * std::pow(400.0, static_cast<double>(i) / 30), 1e-9 * f);
    EXPECT_NEAR(points[i]["db"].get<double>(), box.db(f), 1e-9) << f;
    EXPECT_NEAR(points[i]["phase_deg"].get<double>(), box.phaseDeg(f), 1e-9) << f;
    EXPECT_NEAR(points[i]["group_delay_ms"].get<double>(), box.delayMs(f), 1e-9) << f;
  }
  // Far below the box's resonance: below the table's -40 dB, and the phase near 180 degrees.
  EXPECT_LT(points.front()["db"].get<double>(), -40);
  EXPECT_GT(points.front()["phase_deg"].get<double>(), 170);
}

TEST(CommandLineAnalysis, PhaseAndDelayOnTheTableLeaveItsLevelsAsTheyAre) {
  for (const auto& design : {kSealed, kPorted}) {
    const json table = runJson(with({"response"}, design));
    const json more = runJson(with({"response"}, with(design, {"--phase", "--group-delay"})));
    ASSERT_EQ(more["response"].size(), 91u);
    EXPECT_EQ(more["resolution_hz"], 2);
    for (size_t i = 0; i < 91; ++i) {
      EXPECT_EQ(more["response"][i]["hz"], table["response"][i]["hz"]);
      EXPECT_EQ(more["response"][i]["db"].get<double>(), table["response"][i]["db"].get<double>());
      EXPECT_TRUE(more["response"][i]["phase_deg"].is_number());
      EXPECT_TRUE(more["response"][i]["group_delay_ms"].is_number());
    }
  }
  // The range's own points where they are the table's: the level before its clamp.
  for (const auto& design : {kSealed, kPorted}) {
    const json table = runJson(with({"response"}, design));
    const json ends =
        runJson(with({"response"}, with(design, {"--from", "20", "--to", "200", "--points", "2"})));
    EXPECT_EQ(ends["response"][0]["db"].get<double>(), table["response"][0]["db"].get<double>());
    EXPECT_EQ(ends["response"][1]["db"].get<double>(), table["response"][90]["db"].get<double>());
  }
}

// The vented box's delay against the slope of its own phase, both as the command writes them.
TEST(CommandLineAnalysis, VentedGroupDelayIsTheSlopeOfItsPhase) {
  const std::vector<std::vector<std::string>> designs = {
      kPorted,
      {"ported", "--fs", "20", "--qts", ".3", "--vas", "5", "--volume", "1", "--tuning", "15"},
      {"ported", "--fs", "45", "--qts", ".5", "--vas", "1", "--volume", "3", "--tuning", "60"},
      {"ported", "--fs", "25", "--qts", ".35", "--vas", "4"}};
  for (const auto& design : designs) {
    for (double f : {8.0, 20.0, 29.0, 30.0, 31.0, 45.0, 100.0, 700.0}) {
      const double h = f * 1e-5;
      const json j =
          runJson(with({"response"}, with(design, {"--from", exact(f - h), "--to", exact(f + h),
                                                   "--points", "3", "--phase", "--group-delay"})));
      const json& p = j["response"];
      ASSERT_EQ(p.size(), 3u);
      const double slope = (p[2]["phase_deg"].get<double>() - p[0]["phase_deg"].get<double>()) *
                           kPi / 180 / (2 * kPi * 2 * h);
      const double delay = p[1]["group_delay_ms"].get<double>();
      EXPECT_NEAR(delay, -slope * 1000, 1e-6 * std::max(1.0, std::fabs(delay))) << f;
    }
  }
}

TEST(CommandLineAnalysis, TheTextFormsOfTheRangeAndOfThePhase) {
  const std::vector<std::string> text =
      lines(run(with({"response"}, with(kSealed, {"--from", "10", "--to", "1000", "--points", "3",
                                                  "--phase", "--group-delay"})))
                .out);
  const std::vector<std::string> expected = {
      "    FREQ  RESPONSE (dB)  PHASE (deg)  GROUP DELAY (ms)",
      "   10.00         -28.14        163.7              4.63",
      "  100.00          -0.27         43.8              1.34",
      " 1000.00           0.00          4.1              0.01"};
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(text.end() - 4, text.end()), expected);
  const std::string csv =
      run(with({"response"},
               with(kSealed, {"--group-delay", "--resolution", "20", "--format", "csv"})))
          .out;
  EXPECT_EQ(lines(csv)[0], "hz,db,group_delay_ms,clamped");
  EXPECT_EQ(lines(csv).size(), 11u);
}

TEST(CommandLineAnalysis, ExcursionAtTheExcursionLimitedPowerIsTheLimit) {
  const std::vector<std::string> power = with(with({"power"}, kPorted), kEntries);
  const json table = runJson(power);
  int limited = 0;
  for (const json& line : table["power"]) {
    const double watts = line["max_power_w"].get<double>();
    if (watts >= 100) continue;  // the rated power is the limit there
    ++limited;
    const json at =
        runJson(with(power, {"--power", exact(watts), "--from", exact(line["hz"].get<double>()),
                             "--to", "20000", "--points", "2"}));
    const json& first = at["power"][0];
    // The power is read as the prompt reads it, in single precision.
    EXPECT_NEAR(first["excursion_pp_in"].get<double>(), 0.25, 1e-6) << line["hz"];
    EXPECT_NEAR(first["spl_db"].get<double>(), first["max_spl_db"].get<double>(), 1e-5);
    EXPECT_EQ(first["max_spl_db"].get<double>(), line["max_spl_db"].get<double>());
    EXPECT_EQ(first["max_power_w"].get<double>(), watts);
  }
  EXPECT_GE(limited, 3);

  // Four times the power: twice the excursion, 6 dB more; millimetres with --metric.
  const json one = runJson(with(power, {"--power", "1"}));
  const json four = runJson(with(power, {"--power", "4", "--metric"}));
  EXPECT_EQ(four["power_w"], 4);
  ASSERT_EQ(four["power"].size(), 19u);
  for (size_t i = 0; i < 19; ++i) {
    EXPECT_NEAR(four["power"][i]["excursion_pp_mm"].get<double>(),
                2 * 25.4 * one["power"][i]["excursion_pp_in"].get<double>(), 1e-12);
    EXPECT_NEAR(four["power"][i]["spl_db"].get<double>() - one["power"][i]["spl_db"].get<double>(),
                20 * std::log10(2.0), 1e-9);
    EXPECT_FALSE(four["power"][i].contains("excursion_pp_in"));
  }
}

TEST(CommandLineAnalysis, PowerOverARangeAndItsTextForm) {
  const std::vector<std::string> power = with(with({"power"}, kPorted), kEntries);
  const json table = runJson(power);
  const json ends = runJson(with(power, {"--from", "20", "--to", "200", "--points", "2"}));
  ASSERT_EQ(ends["power"].size(), 2u);
  for (const auto& [i, t] : {std::pair<size_t, size_t>{0, 0}, {1, 18}}) {
    EXPECT_EQ(ends["power"][i]["response_db"], table["power"][t]["response_db"]);
    EXPECT_EQ(ends["power"][i]["max_power_w"], table["power"][t]["max_power_w"]);
    EXPECT_EQ(ends["power"][i]["max_spl_db"], table["power"][t]["max_spl_db"]);
  }
  const std::vector<std::string> text = lines(run(with(power, {"--power", "10"})).out);
  const auto head = std::find(text.begin(), text.end(), "Excursion and SPL at  10.00 watts RMS");
  ASSERT_NE(head, text.end());
  ASSERT_GE(text.end() - head, 3);
  EXPECT_EQ(
      head[1],
      "    FREQ  RESPONSE (dB)  MAX PWR.(RMS)  MAX SPL (dB)  P-P EXCUR.(in)  PEAK EXCUR.(in)  "
      "SPL (dB)");
  // The excursion is peak to peak: at 20 hertz 1.25 watts moves the cone the
  // 0.25 inch of the limit, 10 watts 2 sqrt(2) times that.
  EXPECT_EQ(
      head[2],
      "   20.00         -14.97            1.2         74.99           0.707            0.354     "
      "84.03");
  const std::vector<std::string> csv =
      lines(run(with(power, {"--power", "10", "--format", "csv"})).out);
  ASSERT_EQ(csv.size(), 20u);
  EXPECT_EQ(csv[0],
            "hz,response_db,max_power_w,max_spl_db,excursion_pp_in,excursion_peak_in,spl_db");
  EXPECT_TRUE(csv[1].starts_with("20,-14.969")) << csv[1];
}

// Runs in a fresh working directory: no settings file, so the default colours.
struct Compare : test::InFreshDirectory {};

// The shared driver, three designs.
const std::vector<std::string> kThree = {"plot",
                                         "--fs",
                                         "30",
                                         "--qts",
                                         ".35",
                                         "--vas",
                                         "2.5",
                                         "--design",
                                         "sealed --qtc 0.707",
                                         "--design",
                                         "ported",
                                         "--design",
                                         "ported --volume 1.5 --tuning 35"};
// The curves' colours by default: white, light red, light green.
const char* const kColours[] = {"#FFFFFF", "#FF5555", "#55FF55"};

std::vector<const tinyxml2::XMLElement*> all(const tinyxml2::XMLElement* parent, const char* name) {
  std::vector<const tinyxml2::XMLElement*> out;
  for (const auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::string(e->Name()) == name) out.push_back(e);
    const auto inner = all(e, name);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

struct Point {
  double x = 0, y = 0;
};

std::vector<Point> pointsOf(const tinyxml2::XMLElement* polyline) {
  std::vector<Point> points;
  std::istringstream in(polyline->Attribute("points"));
  Point p;
  char comma = 0;
  while (in >> p.x >> comma >> p.y) points.push_back(p);
  return points;
}

// The curves of an SVG by their colour: the polylines of more than two points.
std::map<std::string, std::vector<std::vector<Point>>> curves(const tinyxml2::XMLElement* svg) {
  std::map<std::string, std::vector<std::vector<Point>>> out;
  for (const auto* p : all(svg, "polyline")) {
    const std::vector<Point> points = pointsOf(p);
    if (points.size() > 2) out[p->Attribute("stroke")].push_back(points);
  }
  return out;
}

// The text of each row of the 8 by 16 text grid in each colour, each word put
// back on its cells (a word is a text of its own, centred on them), trimmed;
// and each word alone.
std::map<std::string, std::string> textColours(const tinyxml2::XMLElement* svg) {
  std::map<std::pair<double, std::string>, std::string> rows;
  for (const auto* t : all(svg, "text")) {
    if (!t->GetText()) continue;
    const std::string word = t->GetText();
    std::string& row = rows[{t->DoubleAttribute("y"), t->Attribute("fill")}];
    const auto start = static_cast<size_t>(
        std::lround(t->DoubleAttribute("x") / 8 - static_cast<double>(word.size()) / 2));
    if (row.size() < start + word.size()) row.resize(start + word.size(), ' ');
    row.replace(start, word.size(), word);
  }
  std::map<std::string, std::string> out;
  for (const auto& [at, text] : rows) out[text.substr(text.find_first_not_of(' '))] = at.second;
  for (const auto* t : all(svg, "text")) {
    if (t->GetText()) out.emplace(t->GetText(), t->Attribute("fill"));
  }
  return out;
}

TEST_F(Compare, TheSvgHasOneCurvePerDesignItsLegendAndTheAxesWithTheirUnits) {
  const Result r = run(with(kThree, {"-o", "three.svg"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(dir.read("three.svg").c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* svg = doc.RootElement();
  EXPECT_STREQ(svg->Attribute("viewBox"), "0 0 640 480");
  const auto found = curves(svg);
  ASSERT_EQ(found.size(), 3u);
  for (const char* colour : kColours) {
    ASSERT_EQ(found.count(colour), 1u) << colour;
    ASSERT_EQ(found.at(colour).size(), 1u) << colour;
    const std::vector<Point>& curve = found.at(colour)[0];
    ASSERT_EQ(curve.size(), 537u) << colour;
    // From the left edge of the plot to its right, one point to each pixel column.
    EXPECT_NEAR(curve.front().x, 68.5, 1e-9);
    EXPECT_NEAR(curve.back().x, 604.5, 1e-9);
  }
  const std::map<std::string, std::string> texts = textColours(svg);
  const std::pair<std::string, std::string> legend[] = {
      {"sealed  VB= 0.81 ft^3  QTC=0.707  F3= 60.6 Hz", kColours[0]},
      {"optimal ported  VB= 1.56 ft^3  FB= 34.5 Hz  F3= 36.5 Hz", kColours[1]},
      {"non-optimal, ported  VB= 1.50 ft^3  FB= 35.0 Hz", kColours[2]},
      {"LEVEL (dB)", "#FFFF55"},
      {"FREQUENCY (Hz)", "#FFFF55"},
      {"20", "#FFFF55"},
      {"100", "#FFFF55"},
      {"200", "#FFFF55"},
  };
  for (const auto& [text, colour] : legend) {
    ASSERT_EQ(texts.count(text), 1u) << text;
    EXPECT_EQ(texts.at(text), colour) << text;
  }
}

TEST_F(Compare, ThePngShowsEachCurveInItsColour) {
  ASSERT_EQ(run(with(kThree, {"-o", "three.png"})).status, 0);
  const test::RgbImage png = test::decodePng(dir.read("three.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  for (const std::uint32_t colour : {0xFFFFFFu, 0xFF5555u, 0x55FF55u}) {
    int inside = 0;
    for (int y = 24; y <= 344; ++y) {
      for (int x = 68; x <= 604; ++x) inside += png.at(x, y) == colour;
    }
    EXPECT_GT(inside, 200) << std::hex << colour;
  }
}

// Each quantity against the table command of the same design over the same
// range: the curve's heights are its figures on a linear axis.
TEST_F(Compare, EachQuantityIsTheFigureOfItsTableCommand) {
  struct Case {
    std::vector<std::string> design;  // the plot's first design, and the table's
    std::vector<std::string> show;    // the plot's options for the quantity, shared by its designs
    std::vector<std::string> table;   // the table command and its own options
    std::string key;
    std::string quantity;
  };
  const Case cases[] = {
      {kSealed, {"--show", "level"}, {"response"}, "db", "LEVEL (dB)"},
      {kSealed, {"--show", "phase"}, {"response", "--phase"}, "phase_deg", "PHASE (degrees)"},
      {kPorted,
       {"--show", "group-delay"},
       {"response", "--group-delay"},
       "group_delay_ms",
       "GROUP DELAY (ms)"},
      {kPorted, with({"--show", "excursion", "--power", "20"}, kEntries),
       with({"power", "--power", "20"}, kEntries), "excursion_pp_in", "P-P EXCURSION AT 20 W (in)"},
      {kPorted, with({"--show", "excursion", "--power", "20", "--metric"}, kEntries),
       with({"power", "--power", "20", "--metric"}, kEntries), "excursion_pp_mm",
       "P-P EXCURSION AT 20 W (mm)"},
      {kSealed, with({"--show", "max-spl"}, kEntries), with({"power"}, kEntries), "max_spl_db",
       "MAXIMUM SPL (dB)"},
  };
  const std::vector<std::string> range = {"--from", "10", "--to", "1000"};
  for (const Case& c : cases) {
    // A second design, so that the graph is a comparison.
    const std::vector<std::string> plot = with(
        with(with({"plot"}, c.show), with(range, {"--design", "sealed --fs 40 --qts .4 --vas 1"})),
        with(c.design, {"-o", "graph.svg"}));
    const Result r = run(plot);
    ASSERT_EQ(r.status, 0) << c.key << ": " << r.err;
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(dir.read("graph.svg").c_str()), tinyxml2::XML_SUCCESS);
    const auto found = curves(doc.RootElement());
    ASSERT_EQ(found.count(kColours[0]), 1u) << c.key;
    const std::vector<Point>& curve = found.at(kColours[0])[0];
    std::vector<std::string> table = {c.table[0]};
    table = with(with(with(table, c.design), {c.table.begin() + 1, c.table.end()}),
                 with(range, {"--points", "537"}));
    const json figures = runJson(table);
    const json& rows = figures[c.table[0]];
    ASSERT_EQ(curve.size(), rows.size()) << c.key;
    // The axis through the lowest and the highest figure; every other on it.
    size_t low = 0, high = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i][c.key] < rows[low][c.key]) low = i;
      if (rows[i][c.key] > rows[high][c.key]) high = i;
    }
    const double v_low = rows[low][c.key].get<double>(), v_high = rows[high][c.key].get<double>();
    ASSERT_LT(v_low, v_high) << c.key;
    const double per_unit = (curve[high].y - curve[low].y) / (v_high - v_low);
    EXPECT_LT(per_unit, 0) << c.key;  // up the screen as the figure grows
    for (size_t i = 0; i < rows.size(); ++i) {
      const double expected = curve[low].y + (rows[i][c.key].get<double>() - v_low) * per_unit;
      EXPECT_NEAR(curve[i].y, expected, 0.01) << c.key << " " << i;
    }
    EXPECT_EQ(textColours(doc.RootElement()).count(c.quantity), 1u) << c.quantity;
  }
}

// The sealed box's relative response is s^2 / (s^2 + s w0 / Q + w0^2): its step
// e^(-a t) (cos b t - c sin b t), a = w0 / (2 Q), b = sqrt(w0^2 - a^2), c = a / b,
// and its impulse a unit impulse at 0 and the step's derivative after it.
struct SecondOrderInTime {
  double w0, q;
  double step(double t) const {
    const double a = w0 / (2 * q), b = std::sqrt(w0 * w0 - a * a), c = a / b;
    return std::exp(-a * t) * (std::cos(b * t) - c * std::sin(b * t));
  }
  double impulse(double t) const {
    const double a = w0 / (2 * q), b = std::sqrt(w0 * w0 - a * a), c = a / b;
    return std::exp(-a * t) * ((-a - c * b) * std::cos(b * t) + (a * c - b) * std::sin(b * t));
  }
};

// --show step and impulse: each design's curve is its response in time on a
// linear time axis from 0 to --duration, the samples 1/48 kHz apart.
TEST_F(Compare, TheStepAndTheImpulseAreTheSealedBoxsClosedFormsInTime) {
  const std::vector<std::string> driver = {"--fs", "25", "--qts", ".35", "--vas", "4"};
  const char* const qtcs[] = {"0.707", "1.1"};
  for (const char* shape : {"step", "impulse"}) {
    const Result r =
        run(with(with({"plot"}, driver), {"--design", std::string("sealed --qtc ") + qtcs[0],
                                          "--design", std::string("sealed --qtc ") + qtcs[1],
                                          "--show", shape, "--duration", "40", "-o", "time.svg"}));
    ASSERT_EQ(r.status, 0) << r.err;
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(dir.read("time.svg").c_str()), tinyxml2::XML_SUCCESS);
    const auto found = curves(doc.RootElement());
    const std::map<std::string, std::string> texts = textColours(doc.RootElement());
    EXPECT_EQ(texts.count("TIME (ms)"), 1u);
    EXPECT_EQ(
        texts.count(shape == std::string("step") ? "STEP RESPONSE" : "IMPULSE RESPONSE (1/s)"), 1u);
    for (size_t d = 0; d < 2; ++d) {
      const json design = runJson(with(with({"sealed"}, driver), {"--qtc", qtcs[d]}));
      const SecondOrderInTime box{2 * kPi * design["system_resonance_hz"].get<double>(),
                                  design["qtc"].get<double>()};
      ASSERT_EQ(found.count(kColours[d]), 1u) << shape << d;
      const std::vector<Point>& curve = found.at(kColours[d])[0];
      // 1920 sample periods, every fourth drawn; the impulse's first sample
      // is its unit impulse, named in the legend instead.
      const bool impulse = shape == std::string("impulse");
      ASSERT_EQ(curve.size(), impulse ? 480u : 481u) << shape << d;
      auto timeOf = [&](size_t i) { return (static_cast<double>(i) + (impulse ? 1 : 0)) / 12000; };
      auto valueOf = [&](size_t i) {
        return impulse ? box.impulse(timeOf(i)) : box.step(timeOf(i));
      };
      // The axes through two points, every other point on them.
      const size_t a = 10, b = curve.size() - 1;
      const double x_per_s = (curve[b].x - curve[a].x) / (timeOf(b) - timeOf(a));
      const double y_per_unit = (curve[b].y - curve[a].y) / (valueOf(b) - valueOf(a));
      double span = 0;
      for (size_t i = 0; i < curve.size(); ++i) span = std::max(span, std::abs(valueOf(i)));
      for (size_t i = 0; i < curve.size(); ++i) {
        EXPECT_NEAR(curve[i].x, curve[a].x + (timeOf(i) - timeOf(a)) * x_per_s, 0.01) << i;
        // The first samples, at the jump, are off by about 1e-3 of the step; the
        // impulse rings there by up to 3% (the response does not vanish at half
        // the sample rate), and within 0.4 ms no more than the step.
        const double near = impulse ? 3e-2 : 1e-2;
        const double tolerance = (i < 5 ? near : 2e-3) * span * std::abs(y_per_unit) + 0.01;
        EXPECT_NEAR(curve[i].y, curve[a].y + (valueOf(i) - valueOf(a)) * y_per_unit, tolerance)
            << shape << " " << d << " " << i;
      }
      EXPECT_LT(y_per_unit, 0);
      // The time axis runs from 0 at the frame's left edge to 40 ms at its right.
      EXPECT_NEAR(curve[a].x - timeOf(a) * x_per_s, 68, 1);
      EXPECT_NEAR(curve[a].x + (0.040 - timeOf(a)) * x_per_s, 604, 1);
    }
    bool named = false;
    for (const auto& [text, colour] : texts)
      named |= text.find("+ IMPULSE 1 AT 0") != std::string::npos;
    EXPECT_EQ(named, shape == std::string("impulse"));
  }
}

TEST_F(Compare, EachDesignMayBringItsOwnDriver) {
  dir.write("WOOFER.DRI", "WOOFER 12\r\n 25 \r\n .35 \r\n 4 \r\n");
  const Result r = run({"plot", "--fs", "30", "--qts", ".35", "--vas", "2.5", "--design",
                        "sealed --qtc 0.707 --vas 4", "--design", "ported --driver WOOFER.DRI",
                        "--design", "ported --name \"MY BOX\"", "-o", "own.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(dir.read("own.svg").c_str()), tinyxml2::XML_SUCCESS);
  const std::map<std::string, std::string> texts = textColours(doc.RootElement());
  // Vas 4 over the shared Fs 30; the file's driver whole; the shared driver named.
  for (const char* label : {"sealed  VB= 1.30 ft^3  QTC=0.707  F3= 60.6 Hz",
                            "WOOFER 12: optimal ported  VB= 2.50 ft^3  FB= 28.8 Hz  F3= 30.4 Hz",
                            "MY BOX: optimal ported  VB= 1.56 ft^3  FB= 34.5 Hz  F3= 36.5 Hz"}) {
    EXPECT_EQ(texts.count(label), 1u) << label;
  }
}

TEST_F(Compare, OneDesignOverTheScreensRangeIsTheGraphicsScreensPicture) {
  const std::vector<std::string> word = {"plot",  "sealed", "--name", "WOOFER", "--qts", ".35",
                                         "--vas", "4",      "--fs",   "25",     "--qtc", ".707"};
  ASSERT_EQ(run(with(word, {"-o", "screen.png"})).status, 0);
  const std::string screen = dir.read("screen.png");
  const std::vector<std::vector<std::string>> same = {
      {"plot", "--name", "WOOFER", "--qts", ".35", "--vas", "4", "--fs", "25", "--design",
       "sealed --qtc .707"},
      {"plot", "--design", "sealed --name WOOFER --qts .35 --vas 4 --fs 25 --qtc .707", "--from",
       "20", "--to", "200", "--show", "level"},
  };
  for (const auto& args : same) {
    ASSERT_EQ(run(with(args, {"-o", "same.png"})).status, 0);
    EXPECT_EQ(dir.read("same.png"), screen);
  }
  // Another range is a comparison of one.
  ASSERT_EQ(run(with(word, {"--from", "10", "-o", "other.png"})).status, 0);
  EXPECT_NE(dir.read("other.png"), screen);
}

TEST_F(Compare, AFailedDesignIsReportedAndDrawsNothing) {
  // Qts 0.9 with the Qtc of 0.9 that the sealed screen offers: its volume divides by zero.
  const Result r = run({"plot", "--fs", "25", "--qts", ".9", "--vas", "4", "--design", "sealed",
                        "--design", "ported", "-o", "failed.svg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "sonavent plot: design 1: enclosure volume: AN ERROR HAS OCCURRED- THE ERROR CODE= 11 "
            "DIVISION BY ZERO ERROR!\n");
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(dir.read("failed.svg").c_str()), tinyxml2::XML_SUCCESS);
  const auto found = curves(doc.RootElement());
  EXPECT_EQ(found.size(), 1u);
  EXPECT_EQ(found.count(kColours[1]), 1u);
  // Nothing at all in the failed design's colour but its name in the legend.
  for (const auto* line : all(doc.RootElement(), "line")) {
    EXPECT_STRNE(line->Attribute("stroke"), kColours[0]);
  }
  const std::map<std::string, std::string> texts = textColours(doc.RootElement());
  const std::string failed = "sealed  VB=      ft^3  QTC=0.900  F3=      Hz (not computed)";
  ASSERT_EQ(texts.count(failed), 1u);
  EXPECT_EQ(texts.at(failed), kColours[0]);

  // When no design has a curve there is no graph.
  const Result none = run({"plot", "--fs", "25", "--qts", ".9", "--vas", "4", "--design", "sealed",
                           "--design", "sealed", "-o", "none.svg"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(lines(none.err).size(), 2u);
  EXPECT_FALSE(dir.exists("none.svg"));
}

TEST_F(Compare, MisusesNameTheOptionAndTheDesign) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> two = {"--fs", "30",       "--qts",  ".35",      "--vas",
                                        "2.5",  "--design", "sealed", "--design", "ported"};
  const Case cases[] = {
      {{"response", "sealed", "--fs", "25", "--qts", ".35", "--vas", "4", "--from", "0.5"},
       "--from: \"0.5\" is out of range (1 to 20000 hertz)"},
      {{"response", "sealed", "--fs", "25", "--qts", ".35", "--vas", "4", "--to", "30000"},
       "--to: \"30000\" is out of range (1 to 20000 hertz)"},
      {{"response", "sealed", "--fs", "25", "--qts", ".35", "--vas", "4", "--from", "300"},
       "--from 300 is not below --to 200 hertz"},
      {{"response", "sealed", "--fs", "25", "--qts", ".35", "--vas", "4", "--points", "1"},
       "--points: \"1\" is out of range (2 to 10000)"},
      {{"response", "sealed", "--fs", "25", "--qts", ".35", "--vas", "4", "--resolution", "5",
        "--points", "20"},
       "--resolution: not with --from, --to or --points (their points are spaced on a "
       "logarithmic axis)"},
      {with(with({"power"}, kPorted), with(kEntries, {"--power", "0"})),
       "--power: \"0\" is out of range (0.01 to 999 watts)"},
      {{"plot", "-o", "x.svg"},
       "plot: no design (sealed, ported, radiator, bandpass4 or bandpass6 and its options, or "
       "--design)"},
      {{"plot", "--design", "vented", "-o", "x.svg"},
       "--design \"vented\": \"vented\" is not one of sealed, ported, radiator, bandpass4 or "
       "bandpass6"},
      {{"plot", "--design", "sealed --qtc .7", "-o", "x.svg"},
       "--design \"sealed --qtc .7\": --qts: no value given (0.01 to 999)"},
      {with(with({"plot"}, two), {"--design", "sealed --qtc .36 --vas 1x", "-o", "x.svg"}),
       "--design \"sealed --qtc .36 --vas 1x\": --vas: \"1x\" is not a number (0.01 to 999 cubic "
       "feet, or litres with L)"},
      // A quote left open swallows no option.
      {with(with({"plot"}, two), {"--design", "sealed --name \"x --qtc 2", "-o", "x.svg"}),
       "--design \"sealed --name \"x --qtc 2\": the quote (\") at character 15 is not closed"},
      {with(with({"plot"}, two), {"--design", "sealed --qtc .7 --name 'it", "-o", "x.svg"}),
       "--design \"sealed --qtc .7 --name 'it\": the quote (') at character 24 is not closed"},
      {with(with({"plot"}, two), {"--design", "ported", "--design", "ported", "--design", "ported",
                                  "--design", "ported", "--design", "ported", "-o", "x.svg"}),
       "--design: at most 6 designs on one graph"},
      {with(with({"plot"}, two), {"--display", "CGA", "-o", "x.svg"}),
       "--display: designs are compared on a colour screen (VGA or EGA)"},
      {with(with({"plot"}, two), {"--resolution", "5", "-o", "x.svg"}),
       "--resolution: only for the graphics screen's graph (one design, --show level, 20 to 200 "
       "hertz)"},
      {with(with({"plot"}, two), with(kEntries, {"--show", "excursion", "-o", "x.svg"})),
       "--power: no value given (0.01 to 999 watts)"},
      {with(with({"plot"}, two), {"--show", "step", "--from", "10", "-o", "x.svg"}),
       "--from, --to: not with --show step"},
      {with(with({"plot"}, two), {"--duration", "20", "-o", "x.svg"}),
       "--duration: only with --show step or impulse"},
      {with(with({"plot"}, two), {"--show", "max-spl", "--re", "6", "-o", "x.svg"}),
       "--design \"sealed\": --cone-diameter: no value given (1 to 999 inches, or centimetres "
       "with cm)"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sonavent: " + c.message + "\n");
  }
  EXPECT_EQ(dir.names(), "");
  const Result unknown = run(with(with({"plot"}, two), {"--show", "volume", "-o", "x.svg"}));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
}

}  // namespace
}  // namespace sv
