#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "response/comparison_graph.h"
#include "support/command_line_run.h"
#include "support/decoders.h"

// The pictures of plot read back: the PNG's pixels, the SVG's coordinates and
// the SVG as another renderer (librsvg) draws it.

// fontconfig, which cairo's fonts come through, keeps what it reads of the
// fonts' configuration until the process ends; LeakSanitizer would call it a leak.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\n";
}

namespace sv {
namespace {

struct Pictures : test::InFreshDirectory {
  int run(const std::vector<std::string>& args, std::string* err = nullptr) {
    const test::CliResult r = test::runCli(args);
    if (err) *err = r.err;
    return r.status;
  }
  std::string read(const std::string& name) { return dir.read(name); }
};

std::vector<const tinyxml2::XMLElement*> all(const tinyxml2::XMLElement* parent, const char* name) {
  std::vector<const tinyxml2::XMLElement*> out;
  for (const auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::string(e->Name()) == name) out.push_back(e);
    const auto inner = all(e, name);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

// The horizontal middle of what differs from the background in a box; NAN when nothing does.
double inkMiddle(const test::RgbImage& image, int x1, int y1, int x2, int y2) {
  const std::uint32_t background = image.at(0, 0);
  auto far = [&](std::uint32_t a) {
    int d = 0;
    for (int shift : {0, 8, 16})
      d += std::abs(int(a >> shift & 255) - int(background >> shift & 255));
    return d > 120;
  };
  int low = -1, high = -1;
  for (int x = std::max(0, x1); x <= std::min(image.width - 1, x2); ++x) {
    for (int y = std::max(0, y1); y <= std::min(image.height - 1, y2); ++y) {
      if (!far(image.at(x, y))) continue;
      if (low < 0) low = x;
      high = x;
    }
  }
  return low < 0 ? NAN : (low + high + 1) / 2.0;
}

struct Label {
  std::string text;
  double x = 0, y = 0;  // the SVG's: the middle of the word and its baseline
};

std::vector<Label> labelsOf(const std::string& svg) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(svg.c_str()), tinyxml2::XML_SUCCESS);
  std::vector<Label> labels;
  for (const auto* t : all(doc.RootElement(), "text")) {
    labels.push_back(
        {t->GetText() ? t->GetText() : "", t->DoubleAttribute("x"), t->DoubleAttribute("y")});
  }
  return labels;
}

// Each label of the SVG, on the cells of the 8 by 16 text grid, where the PNG
// has its pixels and where librsvg draws it, within 2 pixels.
void expectLabelsWhereThePngHasThem(Pictures& p, const std::vector<std::string>& plot) {
  std::vector<std::string> args = plot;
  args.insert(args.end(), {"-o", "graph.png"});
  ASSERT_EQ(p.run(args), 0);
  args.back() = "graph.svg";
  ASSERT_EQ(p.run(args), 0);
  ASSERT_EQ(std::system("rsvg-convert graph.svg -o rendered.png"), 0)
      << "rsvg-convert (librsvg2-bin)";
  const test::RgbImage png = test::decodePng(p.read("graph.png"));
  const test::RgbImage rendered = test::decodePng(p.read("rendered.png"));
  ASSERT_EQ(rendered.width, png.width);
  ASSERT_EQ(rendered.height, png.height);
  const std::vector<Label> labels = labelsOf(p.read("graph.svg"));
  ASSERT_GT(labels.size(), 5u);
  for (const Label& l : labels) {
    const int top = static_cast<int>(l.y) / 16 * 16;
    const double half = static_cast<double>(l.text.size()) * 4;
    const int x1 = static_cast<int>(l.x - half) - 2, x2 = static_cast<int>(l.x + half) + 1;
    const double in_png = inkMiddle(png, x1, top, x2, top + 15);
    const double in_rendered = inkMiddle(rendered, x1, top, x2, top + 15);
    EXPECT_NEAR(in_png, l.x, 2.0) << l.text;
    EXPECT_NEAR(in_rendered, in_png, 2.0) << l.text;
  }
}

const std::vector<std::string> kSealed = {"plot",  "sealed", "--name", "WOOFER", "--qts", "0.35",
                                          "--vas", "4",      "--fs",   "25",     "--qtc", "0.707"};

TEST_F(Pictures, EachLabelOfTheScreensGraphIsAWordWhereThePngHasIt) {
  expectLabelsWhereThePngHasThem(*this, kSealed);
  const std::vector<Label> labels = labelsOf(read("graph.svg"));
  std::vector<std::string> words;
  for (const Label& l : labels) words.push_back(l.text);
  for (const char* word : {"20", "40", "60", "80", "100", "140", "200", "+10", "0", "dB", "-40",
                           "WOOFER", "VB=", "1.30", "cubic", "feet", "F3=", "50.5", "hertz"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
  }
}

TEST_F(Pictures, EachLabelOfAComparisonIsAWordWhereThePngHasIt) {
  expectLabelsWhereThePngHasThem(
      *this, {"plot", "--fs", "30", "--qts", ".35", "--vas", "2.5", "--design",
              "sealed --qtc 0.707", "--design", "ported", "--from", "10", "--to", "500"});
  // The frequency labels centred on their grid lines, as near as the text grid allows.
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(read("graph.svg").c_str()), tinyxml2::XML_SUCCESS);
  std::vector<double> grid;
  for (const auto* l : all(doc.RootElement(), "line")) {
    const char* dashes = l->Attribute("stroke-dasharray");
    if (dashes && std::string(dashes) == "1 1") grid.push_back(l->DoubleAttribute("x1"));
  }
  const double left = 68.5, right = 604.5;
  auto xOf = [&](double hz) { return left + std::log(hz / 10) / std::log(50.0) * (right - left); };
  for (const auto& [hz, text] : std::vector<std::pair<double, std::string>>{
           {10, "10"}, {20, "20"}, {50, "50"}, {100, "100"}, {200, "200"}, {500, "500"}}) {
    bool found = false;
    for (const Label& l : labelsOf(read("graph.svg"))) {
      if (l.text != text || l.y < 300) continue;
      found = true;
      EXPECT_NEAR(l.x, xOf(hz), 4.0) << text;
    }
    EXPECT_TRUE(found) << text;
  }
  EXPECT_FALSE(grid.empty());
}

const std::vector<std::string> kTwo = {
    "plot",     "--fs",  "30", "--qts", ".35", "--vas", "2.5", "--design", "sealed --qtc 0.707",
    "--design", "ported"};
const std::vector<std::string> kEntries = {"--cone-diameter", "6.5", "--excursion", ".25",
                                           "--max-power",     "100", "--re",        "6",
                                           "--qes",           ".45"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rows of a screen-style SVG's text, each word back on its 8-pixel cells.
std::vector<std::string> svgRows(const std::string& svg) {
  std::map<double, std::string> rows;
  for (const Label& l : labelsOf(svg)) {
    std::string& row = rows[l.y];
    const auto start =
        static_cast<size_t>(std::lround(l.x / 8 - static_cast<double>(l.text.size()) / 2));
    if (row.size() < start + l.text.size()) row.resize(start + l.text.size(), ' ');
    row.replace(start, l.text.size(), l.text);
  }
  std::vector<std::string> out;
  for (const auto& [y, row] : rows) out.push_back(row);
  return out;
}

bool hasRow(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(Pictures, ThePrintStyleIsAnyAntiAliasedSizeOnWhite) {
  ASSERT_EQ(run(with(kTwo, {"--style", "print", "--size", "1600x1000", "-o", "print.png"})), 0);
  const test::RgbImage png = test::decodePng(read("print.png"));
  ASSERT_EQ(png.width, 1600);
  ASSERT_EQ(png.height, 1000);
  EXPECT_EQ(png.at(0, 0), 0xFFFFFFu);
  // Anti-aliased: the edges of lines and type take many shades, far more than 16.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) colours.insert(png.at(x, y));
  }
  EXPECT_GT(colours.size(), 16u);
  // The first two pens drawn: black and vermilion.
  EXPECT_TRUE(colours.count(0x000000u));
  EXPECT_TRUE(colours.count(printPens()[1].rgb));
}

TEST_F(Pictures, APdfPageIsTheSizeAtTheResolution) {
  // 1600 by 1000 pixels at 200 to the inch: 8 by 5 inches, 576 by 360 points.
  ASSERT_EQ(run(with(kTwo, {"--style", "print", "--size", "1600x1000", "--dpi", "200", "-o",
                            "print.pdf"})),
            0);
  const std::string pdf = read("print.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 576 360 ]"), std::string::npos);
  ASSERT_EQ(run(with(kTwo, {"--style", "print", "--dpi", "144", "-o", "print.svg"})), 0);
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(read("print.svg").c_str()), tinyxml2::XML_SUCCESS);
  EXPECT_STREQ(doc.RootElement()->Attribute("width"), "600pt");  // 1200 pixels at 144
  EXPECT_STREQ(doc.RootElement()->Attribute("height"), "400pt");
}

TEST_F(Pictures, ThePrintPensDifferInGreyAndInLineStyle) {
  const std::vector<PrintPen>& pens = printPens();
  ASSERT_EQ(pens.size(), kMaxComparedDesigns);
  for (size_t i = 0; i < pens.size(); ++i) {
    EXPECT_GE(contrastRatio(pens[i].rgb, 0xFFFFFF), 2.0) << i;  // on white paper
    for (size_t j = 0; j < i; ++j) EXPECT_NE(pens[i].dashes, pens[j].dashes) << i << " " << j;
  }
}

TEST_F(Pictures, EveryQuantityInBothStylesForOneDesignAndForTwo) {
  for (const char* show :
       {"level", "phase", "group-delay", "excursion", "max-spl", "step", "impulse"}) {
    for (const char* style : {"screen", "print"}) {
      for (const auto& designs :
           {std::vector<std::string>{"--design", "sealed --qtc 0.707"},
            std::vector<std::string>{"--design", "sealed --qtc 0.707", "--design", "ported"}}) {
        std::vector<std::string> args = with(
            with({"plot", "--fs", "30", "--qts", ".35", "--vas", "2.5"}, designs),
            with(kEntries, {"--show", show, "--power", "10", "--style", style, "-o", "q.png"}));
        std::string err;
        ASSERT_EQ(run(args, &err), 0) << show << " " << style << ": " << err;
        EXPECT_GT(test::decodePng(read("q.png")).width, 0) << show << " " << style;
      }
    }
  }
}

TEST_F(Pictures, TheExcursionLimitIsALabelledLineAndMaxSplMarksTheExcursion) {
  ASSERT_EQ(
      run(with(with(kTwo, kEntries), {"--show", "excursion", "--power", "40", "-o", "x.svg"})), 0);
  EXPECT_TRUE(hasRow(svgRows(read("x.svg")), "LIMIT 0.25 in"));
  ASSERT_EQ(run(with(with(kTwo, kEntries),
                     {"--show", "excursion", "--power", "40", "--metric", "-o", "x.svg"})),
            0);
  EXPECT_TRUE(hasRow(svgRows(read("x.svg")), "LIMIT 6.35 mm"));
  ASSERT_EQ(run(with(with(kTwo, kEntries), {"--show", "max-spl", "-o", "m.svg"})), 0);
  EXPECT_TRUE(hasRow(svgRows(read("m.svg")), "DOUBLED: the excursion limits the SPL"));
}

TEST_F(Pictures, MetricReachesTheLegends) {
  ASSERT_EQ(run(with(kTwo, {"--metric", "--from", "10", "-o", "m.svg"})), 0);
  const std::vector<std::string> rows = svgRows(read("m.svg"));
  // 0.81 and 1.56 cubic feet.
  EXPECT_TRUE(hasRow(rows, "sealed  VB= 23.0 l")) << rows.size();
  EXPECT_TRUE(hasRow(rows, "optimal ported  VB= 44.3 l"));
  EXPECT_FALSE(hasRow(rows, "ft^3"));
}

TEST_F(Pictures, TheSettingsColoursOnlyWhenAskedAndNeverAHiddenCurve) {
  // Graph colour 0, plot colour 0, on background 15: a blank picture.
  dir.write("SONAVENT.SCR", "\"VGA\"\r\n 7 \r\n 0 \r\n 0 \r\n 15 \r\n 0 \r\n 2 \r\n\"\"\r\n");
  ASSERT_EQ(run(with(kSealed, {"-o", "plain.png"})), 0);
  const test::RgbImage png = test::decodePng(read("plain.png"));
  EXPECT_EQ(png.at(0, 0), 0x0000AAu);  // the default blue background
  std::string err;
  EXPECT_EQ(run(with(kSealed, {"--colours", "settings", "-o", "hidden.png"}), &err), 1);
  EXPECT_EQ(err,
            "sonavent: SONAVENT.SCR: plot colour 0 on graph background 15: the curve would "
            "hardly show (contrast under 3:1)\n");
  EXPECT_FALSE(dir.exists("hidden.png"));
}

TEST_F(Pictures, ThePrintStylesOptionsAreThePrintStylesOnly) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size", "800x600", "-o", "x.png"}, "--size: only with --style print"},
      {{"--dpi", "300", "-o", "x.png"}, "--dpi: only with --style print"},
      {{"-o", "x.pdf"}, "-o: a PDF is drawn in --style print"},
      {{"--style", "print", "--size", "800", "-o", "x.png"}, "--size: WIDTHxHEIGHT"},
      {{"--style", "print", "--colours", "settings", "-o", "x.png"}, "--colours: the screen"},
  };
  for (const auto& [args, message] : cases) {
    std::string err;
    EXPECT_EQ(run(with(kTwo, args), &err), 2) << message;
    EXPECT_NE(err.find(message), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace sv
