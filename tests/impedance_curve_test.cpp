#include "model/impedance_curve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// ZMA text as measuring tools write it, read into points, and what is refused
// with the line that shows it.

namespace sv::model {
namespace {

TEST(ZmaReading, ReadsWhatMeasuringToolsWrite) {
  const struct {
    const char* what;
    std::string text;
    bool phase;
    std::vector<ImpedanceSample> samples;
  } cases[] = {
      {"star comments, blanks",
       "* REW\n* Freq(Hz) Ohm Deg\n10 6.5 12.25\n20.5 30 -3\n",
       true,
       {{10, 6.5, 12.25}, {20.5, 30, -3}}},
      {"quote and hash comments, tabs, CR LF",
       "\"Hz\"\t\"Ohm\"\r\n# x\r\n10\t6.5\r\n2e1\t7\r\n",
       false,
       {{10, 6.5, 0}, {20, 7, 0}}},
      {"commas", "10,6.5,-1.5\n20, 7, 2\n", true, {{10, 6.5, -1.5}, {20, 7, 2}}},
      {"blank lines, leading blanks, a plus, no last line end",
       "\n  10 6.5 +1\n\n20 7 0",
       true,
       {{10, 6.5, 1}, {20, 7, 0}}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "10 6.5\n20 7\n",
       false,
       {{10, 6.5, 0}, {20, 7, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImpedanceCurve curve = readZma(c.text);
    EXPECT_EQ(curve.has_phase, c.phase);
    ASSERT_EQ(curve.samples.size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_EQ(curve.samples[i].frequency_hz, c.samples[i].frequency_hz);
      EXPECT_EQ(curve.samples[i].ohms, c.samples[i].ohms);
      EXPECT_EQ(curve.samples[i].phase_deg, c.samples[i].phase_deg);
    }
  }
}

TEST(ZmaReading, RefusesWithTheLineAndWhy) {
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {"* x\n10,5 6,83 -12,4\n", 2,
       "decimal commas (\"10,5 6,83 -12,4\") are not read: write the numbers with a decimal point"},
      {"10,5;6,83\n", 1,
       "decimal commas (\"10,5;6,83\") are not read: write the numbers with a decimal point"},
      {"10 6 1\n20 7 1\n20 8 1\n", 3, "the frequency 20 Hz again (line 2)"},
      {"10 6\n30 7\n\n20 8\n", 4,
       "the frequency 20 Hz is below the one before, 30 Hz (line 2): the points must rise"},
      {"10\n", 1, "1 column where a point has 2 or 3 (frequency, ohms, degrees): \"10\""},
      {"10 6 1 2\n", 1,
       "4 columns where a point has 2 or 3 (frequency, ohms, degrees): \"10 6 1 2\""},
      {"10 6 1\n20 7\n", 2, "2 columns where the lines before have 3"},
      {"10 six 1\n", 1, "the ohms \"six\" is not a number"},
      {"10 6 nan\n", 1, "the degrees \"nan\" is not a number"},
      {"10,,6\n", 1, "the ohms \"\" is not a number"},
      {"0 6\n", 1, "the frequency 0 Hz is not above 0"},
      {"10 -6\n", 1, "the impedance -6 ohms is below 0"},
      {"10 6 200\n", 1, "the phase 200 degrees is beyond -180 to 180"},
      {"* only comments\n\n", 0, "no points (frequency, ohms, degrees)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      readZma(c.text);
      ADD_FAILURE() << "read";
    } catch (const CurveError& e) {
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace sv::model
