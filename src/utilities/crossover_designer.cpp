#include <string>

#include "core/checked_math.h"
#include "core/number_format.h"
#include "core/program.h"
#include "core/prompts.h"
#include "utilities/screens.h"

namespace sv {

namespace {

// Box-drawing characters of the PC character set.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kDownRight = '\xDA';
constexpr char kDownLeft = '\xBF';
constexpr char kUpRight = '\xC0';
constexpr char kUpLeft = '\xD9';
constexpr char kVerticalRight = '\xC3';
constexpr char kVerticalLeft = '\xB4';
constexpr char kHorizontalDown = '\xC2';
constexpr char kHorizontalUp = '\xC1';

constexpr double kMicro = 1000000.0f;
constexpr double kMilli = 1000;

// One row of the schematic, built by placing runs at their columns.
class SchematicRow {
 public:
  explicit SchematicRow(size_t width) : text_(width, ' ') {}
  SchematicRow& put(int column, const std::string& run) {
    text_.replace(static_cast<size_t>(column - 1), run.size(), run);
    return *this;
  }
  SchematicRow& put(int column, char c, int count = 1) {
    return put(column, std::string(static_cast<size_t>(count), c));
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// One ladder section: Z1 in series from the input, Z2 across the output.
void drawCrossoverSchematic(Program& program) {
  clearScreen(program);
  endLines(program, 1);
  const SchematicRow rows[] = {
      SchematicRow(72).put(26, kDownRight).put(27, kHorizontal, 9).put(36, kDownLeft),
      SchematicRow(72)
          .put(7, kHorizontal, 19)
          .put(26, kVerticalLeft)
          .put(30, "Z 1")
          .put(36, kVerticalRight)
          .put(37, kHorizontal, 14)
          .put(51, kHorizontalDown)
          .put(52, kHorizontal, 18)
          .put(70, ">"),
      SchematicRow(72)
          .put(9, "+")
          .put(26, kUpRight)
          .put(27, kHorizontal, 9)
          .put(36, kUpLeft)
          .put(51, kVertical)
          .put(68, "+"),
      SchematicRow(72)
          .put(46, kDownRight)
          .put(47, kHorizontal, 4)
          .put(51, kHorizontalUp)
          .put(52, kHorizontal, 4)
          .put(56, kDownLeft),
      SchematicRow(72)
          .put(12, "INPUT")
          .put(46, kVertical)
          .put(50, "Z 2")
          .put(56, kVertical)
          .put(63, "TO DRIVER"),
      SchematicRow(73)
          .put(46, kUpRight)
          .put(47, kHorizontal, 4)
          .put(51, kHorizontalDown)
          .put(52, kHorizontal, 4)
          .put(56, kUpLeft)
          .put(61, "OR NEXT STAGE"),
      SchematicRow(72).put(51, kVertical),
      SchematicRow(72).put(9, "-").put(51, kVertical).put(68, "-"),
      SchematicRow(72)
          .put(7, kHorizontal, 44)
          .put(51, kHorizontalUp)
          .put(52, kHorizontal, 18)
          .put(70, ">"),
  };
  for (const SchematicRow& r : rows) printLine(program, r.text());
}

// A result row: both component values, in microfarads or millihenries, through
// one two-field mask.
void printComponents(Program& program, int row, const std::string& mask, double first,
                     double firstScale, double second, double secondScale) {
  step(program, [&] {
    const std::string line =
        formatMask(mask, {checked(first * firstScale), checked(second * secondScale)});
    printLineAt(program, row, 17, line);
  });
}

void designTwoWay(Program& program) {
  const CrossoverInputs& in = program.crossover;
  // Working values of this visit only.
  double wW = 0, cw = 0, lw = 0, lt = 0, ct = 0;
  step(program, [&] { wW = checked(2 * program.pi * in.wooferCrossover); });
  step(program, [&] { cw = divide(1, checked(2 * in.wooferImpedance * wW)); });
  step(program, [&] { lw = divide(2 * in.wooferImpedance, wW); });
  step(program, [&] { lt = divide(2 * in.tweeterImpedance, wW); });
  step(program, [&] { ct = divide(1, checked(2 * in.tweeterImpedance * wW)); });

  drawCrossoverSchematic(program);
  printComponents(program, 13, "For the tweeter Z1=###.## uF and Z2=###.## mH", ct, kMicro, lt,
                  kMilli);
  printComponents(program, 15, "For the woofer Z1=###.## mH and Z2=###.## uF", lw, kMilli, cw,
                  kMicro);
  printLineAt(program, 17, 17, "Be sure to reverse the polarity of the tweeter!");
  printAt(program, 22, 34, "Hit any key");
  waitForKey(program);
}

void designThreeWay(Program& program) {
  const CrossoverInputs& in = program.crossover;
  const double zw = in.wooferImpedance;
  const double zt = in.tweeterImpedance;
  const double zm = in.midrangeImpedance;
  const double fW = in.wooferCrossover;
  const double fT = in.tweeterCrossover;
  // Working values of this visit only: a failed step leaves its value at 0 and
  // the steps that use it report their own faults; no figure of an earlier
  // visit ever stands in for this design's.
  double fM = 0, wW = 0, wM = 0, wT = 0, r = 0, s = 0, k = 0, a = 0, d = 0;
  double cw = 0, lw = 0, lt = 0, ct = 0, e = 0, g = 0, c2 = 0, l2 = 0, l1 = 0, c1 = 0;
  const double pi = program.pi;

  step(program, [&] { fM = squareRoot(checked(fT * fW)); });
  step(program, [&] { wW = checked(2 * pi * fW); });
  step(program, [&] { wM = checked(2 * pi * fM); });
  step(program, [&] { wT = checked(2 * pi * fT); });
  step(program, [&] { r = divide(fT, fW); });
  step(program, [&] { s = squareRoot(r); });
  step(program, [&] { k = divide(2 * (r - 1), squareRoot(checked(r * r - 2 * r))); });
  step(program, [&] { a = checked(k * checked(divide(1, s) + s)); });
  step(program, [&] { d = checked(k * k + r + divide(1, r)); });
  step(program, [&] { cw = divide(divide(divide(1, k), zw), wW); });
  step(program, [&] { lw = divide(checked(zw * k), wW); });
  step(program, [&] { lt = divide(checked(zt * k), wT); });
  step(program, [&] { ct = divide(divide(divide(1, k), zt), wT); });
  step(program, [&] { e = d - 1; });
  step(program, [&] { g = checked((1 - divide(1, e)) * a); });
  step(program, [&] { c2 = divide(divide(divide(1, a), zm), wM); });
  step(program, [&] { l2 = divide(divide(checked(zm * a), wM), e); });
  step(program, [&] { l1 = divide(checked(zm * g), wM); });
  step(program, [&] { c1 = divide(divide(divide(e, g), zm), wM); });

  drawCrossoverSchematic(program);
  printComponents(program, 13, "For the tweeter Z1=###.## uF and Z2=###.## mH", ct, kMicro, lt,
                  kMilli);
  printLineAt(program, 15, 17, "For the midrange two stages are required:");
  printComponents(program, 16, "Stage 1  Z1=###.## uF and Z2=###.## mH", c1, kMicro, l1, kMilli);
  printComponents(program, 17, "Stage 2  Z1=###.## mH and Z2=###.## uF", l2, kMilli, c2, kMicro);
  printComponents(program, 19, "For the woofer Z1=###.## mH and Z2=###.## uF", lw, kMilli, cw,
                  kMicro);
  printLineAt(program, 22, 17, "Be sure to reverse the polarity of the midrange!");
  waitForKey(program);
}

}  // namespace

void CrossoverDesigner(Program& program) {
  CrossoverInputs& in = program.crossover;
  clearScreen(program);
  printLineAt(program, 3, 17, "SECOND ORDER ALL PASS CROSSOVER (APC) DESIGNER");
  program.screen().locate(10, 1);

  promptField(program, "Two (2) or three (3) way design", in.wayCount, 2, 3);
  promptField(program, "Enter woofer impedance in ohms", in.wooferImpedance, 0.01f, 999);
  promptField(program, "Enter tweeter impedance in ohms", in.tweeterImpedance, 0.01f, 999);
  if (in.wayCount == 3) {
    promptField(program, "Enter midrange impedance in ohms", in.midrangeImpedance, 0.01f, 999);
  }
  promptField(program, "Enter woofer crossover frequency", in.wooferCrossover, 5, 20000);
  if (in.wayCount == 3) {
    promptField(program, "Enter tweeter crossover frequency", in.tweeterCrossover, 5, 20000);
  }

  // Exact comparisons: a count between 2 and 3 runs the three-way design.
  if (in.wayCount == 2) {
    designTwoWay(program);
  } else {
    designThreeWay(program);
  }
}

}  // namespace sv
