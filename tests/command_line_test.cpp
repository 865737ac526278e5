#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// The command line through its entry point, with the streams captured.

namespace sv {
namespace {

using nlohmann::json;

struct Result {
  int status = 0;
  std::string out, err;
};

Result run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Console console{out, err, false, {}};
  Result r;
  r.status = runCommandLine(args, console);
  r.out = out.str();
  r.err = err.str();
  return r;
}

json runJson(std::vector<std::string> args) {
  args.push_back("--format");
  args.push_back("json");
  const Result r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return json::parse(r.out);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(CommandLine, VersionNamesTheProgramAndTheBuild) {
  const Result r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(lines(r.out).size(), 2u);
  EXPECT_EQ(lines(r.out)[0], "sonavent 3.00");
  EXPECT_TRUE(lines(r.out)[1].starts_with("build 3.00")) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, HelpListsEveryCommandAndEachCommandHasItsOwn) {
  const Result all = run({"--help"});
  EXPECT_EQ(all.status, 0);
  const char* commands[] = {"sealed", "ported", "response", "power",   "plot",
                            "params", "vent",   "box",      "convert", "crossover"};
  for (const char* c : commands) {
    EXPECT_NE(all.out.find(std::string("  ") + c), std::string::npos) << c;
    const Result one = run({c, "--help"});
    EXPECT_EQ(one.status, 0) << c;
    EXPECT_NE(one.out.find(std::string("sonavent ") + c), std::string::npos) << one.out;
  }
  EXPECT_NE(run({"vent", "--help"}).out.find("--tube-diameter"), std::string::npos);
}

// A misuse: status 2, nothing on standard output, one line on standard error.
TEST(CommandLine, MisusesEndWithStatus2AndOneLineNamingTheOptionTheTextAndTheRange) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"vent", "--tube-diameter", "13", "--tuning", "30", "--volume", "2"},
       "sonavent: --tube-diameter: \"13\" is out of range (0.5 to 12 inches, or centimetres with "
       "cm)"},
      {{"vent", "--tube-diameter", "4x", "--tuning", "30", "--volume", "2"},
       "sonavent: --tube-diameter: \"4x\" is not a number (0.5 to 12 inches, or centimetres with "
       "cm)"},
      {{"vent", "--tube-diameter", "4", "--tuning", "30"},
       "sonavent: --volume: no value given (0.01 to 999 cubic feet, or litres with L)"},
      {{"vent", "--tube-diameter", "4", "--tuning", "--volume", "2"},
       "sonavent: --tuning: no value given (1 to 999 hertz)"},
      {{"vent", "--tube-diameter", "4", "--tuning", "1e39", "--volume", "2"},
       "sonavent: --tuning: \"1e39\" is out of range (1 to 999 hertz)"},
      {{"vent", "--tube-diameter", "4", "--tuning", "0", "--volume", "2"},
       "sonavent: --tuning: \"0\" is out of range (1 to 999 hertz)"},
      {{"vent", "--tube-diameter", "4", "--tuning", "30", "--volume", "30000L"},
       "sonavent: --volume: \"30000L\" is out of range (0.01 to 999 cubic feet, or litres with L)"},
      {{"crossover", "--ways", "4"}, "sonavent: --ways: \"4\" is out of range (2 to 3)"},
      {{"convert", "100"},
       "sonavent: convert: \"100\" is not a volume followed by L or F (INCORRECT FORMAT- USE L OR "
       "F SUFFIX!)"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
  }
}

TEST(CommandLine, UnknownOptionsAndCommandsAreMisusesToo) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"vent", "--diameter", "4"},
                                               {"bogus"},
                                               {"--bogus"},
                                               {"vent", "--format", "xml"}}) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(CommandLine, VentAsTheScreenComputesIt) {
  EXPECT_EQ(run({"vent", "--tube-diameter", "4", "--tuning", "30", "--volume", "2"}).out,
            "The vent length = 15.89 inches\n");
  // Centimetres and litres read as the same inches and cubic feet.
  EXPECT_EQ(
      run({"vent", "--tube-diameter", "10.16cm", "--tuning", "30", "--volume", "56.6337L"}).out,
      "The vent length = 15.89 inches\n");
  const Result negative = run({"vent", "--tube-diameter", "1", "--tuning", "50", "--volume", "10"});
  EXPECT_EQ(negative.out,
            "The vent length = -0.65 inches\n"
            "WARNING: Negative vent lengths are difficult to fabricate!\n");
  EXPECT_EQ(negative.status, 0);
  const json j = runJson({"vent", "--tube-diameter", "1", "--tuning", "50", "--volume", "10"});
  EXPECT_NEAR(j["vent_length_in"].get<double>(), -0.6468, 1e-4);
  EXPECT_NEAR(j["vent_length_cm"].get<double>(), -0.6468 * 2.54, 1e-3);
  EXPECT_EQ(
      run({"vent", "--tube-diameter", "4", "--tuning", "30", "--volume", "2", "--metric"}).out,
      "The vent length =  40.36 centimeters\n");
}

TEST(CommandLine, BoxAsTheScreenComputesIt) {
  EXPECT_EQ(run({"box", "--volume", "2"}).out,
            "Enclosure volume=   2.20 cubic feet\n"
            "Height = 25.25 inches\n"
            "Width  = 15.61 inches\n"
            "Depth  =  9.65 inches\n");
  const json j = runJson({"box", "--volume", "100"});
  EXPECT_NEAR(j["height_in"].get<double>(), 93.03, 0.005);
  EXPECT_NEAR(j["width_in"].get<double>(), 57.50, 0.005);
  EXPECT_NEAR(j["depth_in"].get<double>(), 35.53, 0.005);
  EXPECT_NEAR(j["enclosure_volume_ft3"].get<double>(), 110, 1e-5);
}

TEST(CommandLine, ConvertAsTheScreenAnswers) {
  struct Case {
    const char* entry;
    const char* text;
  };
  const Case cases[] = {
      {"99.9L", " 99.9 liters = 3.5279 cubic feet"},  {"1F", " 1 cubic feet = 28.3168 liters"},
      {"0.5l", " .5 liters = .0177 cubic feet"},      {"10 F", " 10 cubic feet = 283.1685 liters"},
      {"28.3168L", " 28.3168 liters = 1 cubic feet"},
  };
  for (const Case& c : cases) EXPECT_EQ(run({"convert", c.entry}).out, std::string(c.text) + "\n");
  EXPECT_EQ(run({"convert", "1F", "--format", "csv"}).out,
            "volume_l,volume_ft3\n28.31684684753418,1\n");
}

TEST(CommandLine, CrossoverAsTheScreenComputesIt) {
  EXPECT_EQ(run({"crossover", "--ways", "2", "--woofer-impedance", "8", "--tweeter-impedance", "8",
                 "--woofer-crossover", "3000"})
                .out,
            "For the tweeter Z1=  3.32 uF and Z2=  0.85 mH\n"
            "For the woofer Z1=  0.85 mH and Z2=  3.32 uF\n"
            "Be sure to reverse the polarity of the tweeter!\n");
  const json j = runJson({"crossover", "--ways", "3", "--woofer-impedance", "8",
                          "--tweeter-impedance", "8", "--midrange-impedance", "8",
                          "--woofer-crossover", "500", "--tweeter-crossover", "4000"});
  const std::pair<const char*, double> figures[] = {
      {"tweeter_series_uf", 2.46},          {"tweeter_shunt_mh", 0.64},
      {"midrange_stage1_series_uf", 26.92}, {"midrange_stage1_shunt_mh", 5.27},
      {"midrange_stage2_series_mh", 0.52},  {"midrange_stage2_shunt_uf", 2.19},
      {"woofer_series_mh", 5.15},           {"woofer_shunt_uf", 19.69},
  };
  for (const auto& [key, value] : figures) {
    EXPECT_NEAR(j[key].get<double>(), value, 0.005) << key;
  }
}

TEST(CommandLine, AFailedStepIsStatus1WithTheScreensReportAndTheOtherFiguresStillWritten) {
  const Result r = run({"crossover", "--ways", "3", "--woofer-impedance", "8",
                        "--tweeter-impedance", "8", "--midrange-impedance", "8",
                        "--woofer-crossover", "3000", "--tweeter-crossover", "4000"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> err = lines(r.err);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err[0], "sonavent crossover: k: AN ERROR HAS OCCURRED- THE ERROR CODE= 5");
  EXPECT_EQ(err[1],
            "sonavent crossover: woofer Z2: AN ERROR HAS OCCURRED- THE ERROR CODE= 11 DIVISION BY "
            "ZERO ERROR!");
  // As on the screen after a failed k: the values that divide by it are not
  // there, the others come out as 0.
  EXPECT_EQ(lines(r.out)[0], "For the tweeter Z1=       uF and Z2=  0.00 mH");
  const json j = runJson({"crossover", "--ways", "2", "--woofer-impedance", "8",
                          "--tweeter-impedance", "8", "--woofer-crossover", "3000"});
  EXPECT_FALSE(j["tweeter_series_uf"].is_null());
}

TEST(CommandLine, ParamsAsTheScreenComputesThem) {
  const std::vector<std::string> args = {"params", "--name",
                                         "TEST",   "--re",
                                         "6",      "--fs",
                                         "25",     "--impedance-at-fs",
                                         "54",     "--lower-frequency",
                                         "20",     "--upper-frequency",
                                         "31.25",  "--test-box-volume",
                                         "1",      "--box-resonance",
                                         "40"};
  EXPECT_EQ(run(args).out,
            "TEST\n"
            "Voice coil resistance =  6.00 ohms\n"
            "Free air resonance    = 25.00 hertz\n"
            "Qms (mechanical)      = 6.6667\n"
            "Qes (electrical)      = 0.8333\n"
            "Qts (total)           = 0.7407\n"
            "Vas (compliance)      =  1.79 cubic feet\n");
  const json j = runJson(args);
  EXPECT_NEAR(j["band_edge_impedance_ohm"].get<double>(), 18, 1e-9);
  EXPECT_NEAR(j["qms"].get<double>(), 6.6667, 1e-4);
  // The box resonance may not lie below Fs.
  std::vector<std::string> low = args;
  low.back() = "24";
  EXPECT_EQ(run(low).err, "sonavent: --box-resonance: \"24\" is out of range (25 to 999 hertz)\n");
}

}  // namespace
}  // namespace sv
