#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_line_run.h"

// check: a line for each check, the exit status 3 when one fails, 2 a misuse.

namespace sv {
namespace {

constexpr auto& run = test::runCli;

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The lines of the checks, from "At ..." on.
std::vector<std::string> checkLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    if (started) lines.push_back(line);
    started |= line.starts_with("At ");
  }
  return lines;
}

const std::vector<std::string> kSealed = {"check", "sealed", "--fs",  "30",   "--qts", ".35",
                                          "--vas", "2.5",    "--qtc", ".707", "--re",  "6",
                                          "--qes", ".4",     "--sd",  "200",  "--pe",  "100"};

TEST(CommandLineCheck, EachCheckHasItsLineAndAFailureEndsWithStatus3) {
  struct Case {
    std::vector<std::string> extra;
    int status;
    std::vector<std::string> verdicts;  // the start of each line
  };
  const Case cases[] = {
      {{"--power", "1", "--xmax", "5", "--f3-below", "70"},
       0,
       {"pass  excursion", "pass  power", "pass  f3"}},
      {{"--power", "95", "--min-impedance", "4"}, 0, {"warn  power", "pass  min-impedance"}},
      {{"--power", "50", "--xmax", "5"}, 3, {"fail  excursion", "pass  power"}},
      {{"--power", "1", "--f3-below", "50"}, 3, {"pass  power", "fail  f3"}},
      {{"--power", "1", "--min-impedance", "6.5"}, 3, {"pass  power", "fail  min-impedance"}},
      // The high pass keeps the cone in, and moves F3 up.
      {{"--power", "50", "--xmax", "8", "--f3-below", "60", "--filter",
        "highpass:butterworth:4:45"},
       3,
       {"pass  excursion", "pass  power", "fail  f3"}},
      {{"--power", "50", "--xmax", "8"}, 3, {"fail  excursion", "pass  power"}},
  };
  for (const Case& c : cases) {
    const test::CliResult r = run(with(kSealed, c.extra));
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::vector<std::string> lines = checkLines(r.out);
    ASSERT_EQ(lines.size(), c.verdicts.size()) << r.out;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with(c.verdicts[i])) << lines[i];
    }
  }
}

// Where no end is given the band checked is 10 to 1000 hertz, as the help
// says, even when only the number of points is.
TEST(CommandLineCheck, AnEndNotGivenIsTheChecksOwn) {
  const struct {
    std::vector<std::string> extra;
    std::string band;
  } cases[] = {
      {{}, "10 to 1000 Hz"},
      {{"--points", "50"}, "10 to 1000 Hz"},
      {{"--from", "30"}, "30 to 1000 Hz"},
      {{"--to", "300"}, "10 to 300 Hz"},
  };
  for (const auto& c : cases) {
    const test::CliResult r = run(with(with(kSealed, {"--power", "1"}), c.extra));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", " + c.band + "\n"), std::string::npos) << r.out;
  }
  // The help, its wrapping undone.
  std::string help;
  std::istringstream words(run({"check", "--help"}).out);
  for (std::string word; words >> word;) help += word + " ";
  EXPECT_NE(help.find("lowest frequency (1 to 20000 hertz, default 10)"), std::string::npos);
  EXPECT_NE(help.find("highest frequency (1 to 20000 hertz, default 1000)"), std::string::npos);
  EXPECT_NE(help.find("(2 to 10000, default 400)"), std::string::npos);
}

// A sealed box of Q 0.707 is half the power down a hair above Fc = Fs Qtc / Qts:
// x^4 - (1/Q^2 - 2) x^2 - 1 = 0, x = f / Fc.
TEST(CommandLineCheck, TheF3IsTheSealedBoxsCorner) {
  const test::CliResult r =
      run(with(kSealed, {"--power", "1", "--f3-below", "70", "--points", "4000"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string line = checkLines(r.out).back();
  const double f3 = std::stod(line.substr(line.find("F3 ") + 3));
  const double b = 1 / (0.707 * 0.707) - 2;
  const double x = std::sqrt((b + std::sqrt(b * b + 4)) / 2);
  EXPECT_NEAR(f3, 30 * 0.707 / 0.35 * x, 0.01) << line;
}

// The machine forms: one record a check, as the text lines have them, the
// exit status the same.
TEST(CommandLineCheck, JsonAndCsvHoldOneRecordACheck) {
  const std::vector<std::string> args =
      with(kSealed, {"--power", "50", "--xmax", "5", "--f3-below", "70", "--min-impedance", "4",
                     "--points", "4000"});
  const test::CliResult text = run(args);
  const test::CliResult json = run(with(args, {"--format", "json"}));
  const test::CliResult csv = run(with(args, {"--format", "csv"}));
  EXPECT_EQ(text.status, 3);
  EXPECT_EQ(json.status, 3) << json.err;
  EXPECT_EQ(csv.status, 3) << csv.err;
  const nlohmann::json records = nlohmann::json::parse(json.out).at("checks");
  const std::vector<std::string> lines = checkLines(text.out);
  ASSERT_EQ(records.size(), lines.size()) << json.out;
  const struct {
    const char* name;
    const char* verdict;
    const char* unit;
  } expected[] = {{"excursion", "fail", "mm"},
                  {"power", "pass", "W"},
                  {"f3", "pass", "Hz"},
                  {"min-impedance", "pass", "ohm"}};
  ASSERT_EQ(records.size(), std::size(expected));
  std::istringstream rows(csv.out);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "name,verdict,unit,worst,frequency_hz,limit,margin");
  for (size_t i = 0; i < records.size(); ++i) {
    const nlohmann::json& r = records[i];
    EXPECT_EQ(r.at("name"), expected[i].name);
    EXPECT_EQ(r.at("verdict"), expected[i].verdict);
    EXPECT_EQ(r.at("unit"), expected[i].unit);
    EXPECT_TRUE(lines[i].starts_with(std::string(expected[i].verdict) + "  " + expected[i].name));
    const double worst = r.at("worst"), limit = r.at("limit"), margin = r.at("margin");
    const double room = r.at("name") == "min-impedance" ? worst - limit : limit - worst;
    EXPECT_NEAR(margin, room, 1e-9 * limit) << r.dump();
    // The same record in CSV, every figure as JSON writes it.
    std::getline(rows, row);
    EXPECT_EQ(row, std::string(expected[i].name) + "," + expected[i].verdict + "," +
                       expected[i].unit + "," + r.at("worst").dump() + "," +
                       r.at("frequency_hz").dump() + "," + r.at("limit").dump() + "," +
                       r.at("margin").dump());
  }
  EXPECT_FALSE(std::getline(rows, row));
  // The terminals take the power asked for; the excursion's limit is the --xmax typed.
  EXPECT_NEAR(records[1].at("worst").get<double>(), 50, 1e-9);
  EXPECT_EQ(records[0].at("limit"), 5);
  // F3 of the sealed box of Q 0.707 (as above), where its own figure stands.
  const double b = 1 / (0.707 * 0.707) - 2;
  const double f3 = 30 * 0.707 / 0.35 * std::sqrt((b + std::sqrt(b * b + 4)) / 2);
  EXPECT_NEAR(records[2].at("worst").get<double>(), f3, 0.01);
  EXPECT_EQ(records[2].at("frequency_hz"), records[2].at("worst"));
}

TEST(CommandLineCheck, MisusesEndWithStatus2) {
  const struct {
    std::vector<std::string> extra;
    std::string message;
  } cases[] = {
      {{"--xmax", "5"}, "sonavent: --power: no value given (the input power, watts)\n"},
      {{"--power", "1", "--port-speed", "17"},
       "sonavent: --port-speed: the port's size is not given (--port-diameter, or --port-width "
       "and --port-height)\n"},
  };
  for (const auto& c : cases) {
    const test::CliResult r = run(with(kSealed, c.extra));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message);
  }
  const test::CliResult nothing =
      run({"check", "sealed", "--fs", "30", "--qts", ".35", "--vas", "2.5", "--qtc", ".707", "--re",
           "6", "--qes", ".4", "--power", "1"});
  EXPECT_EQ(nothing.status, 2);
  EXPECT_NE(nothing.err.find("nothing to check"), std::string::npos) << nothing.err;
}

}  // namespace
}  // namespace sv
