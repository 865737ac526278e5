#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "support/command_line_run.h"
#include "support/temp_dir.h"

// The command line of the boxes only the model designs: passive radiators and
// bandpass boxes in response, impedance, power, check and plot.

namespace sv {
namespace {

using nlohmann::json;
constexpr auto& run = test::runCli;

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

json runJson(std::vector<std::string> args) {
  args.insert(args.end(), {"--format", "json"});
  const test::CliResult r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? json::parse(r.out) : json::object();
}

const std::vector<std::string> kDriver = {"--fs", "30",   "--qts", ".35",   "--vas",
                                          "3",    "--re", "6",     "--qes", ".45"};

TEST(CommandLineBoxes, TheRadiatorsMassForTheTuningWanted) {
  const json j = runJson(with(with({"response", "radiator"}, kDriver),
                              {"--volume", "40L", "--tuning", "32", "--pr-fs", "40", "--pr-vas",
                               "60L", "--pr-sd", "330", "--pr-count", "2"}));
  // Fb = (1/2 pi) sqrt(N Sp^2 rho c^2 / (Mmp Vb)): Mmp from the wanted Fb,
  // less the radiator's own 1 / (ws^2 Cms), Cms = Vas / (rho c^2 Sp^2).
  const double rc2 = 1.18 * 345 * 345;
  const double sp = 330e-4;
  const double own = 1 / (std::pow(2 * std::numbers::pi * 40, 2) * 0.06 / (rc2 * sp * sp));
  const double wanted = 2 * sp * sp * rc2 / (std::pow(2 * std::numbers::pi * 32, 2) * 0.04);
  EXPECT_NEAR(j["radiator_added_mass_g"].get<double>(), (wanted - own) * 1000, 1e-3);
  EXPECT_NEAR(j["tuning_hz"].get<double>(), 32, 1e-3);
  EXPECT_EQ(j["radiator_count"].get<double>(), 2);
  EXPECT_EQ(j["design_type"], "passive radiator");
}

// Levels an octave apart far below and far above the passband.
std::pair<double, double> slopes(const std::vector<std::string>& design) {
  auto level = [&](const char* from, const char* to) {
    const json j = runJson(with(with({"response"}, design),
                                {"--from", from, "--to", to, "--points", "2", "--ql", "1000000"}));
    return j["response"][1]["spl_db"].get<double>() - j["response"][0]["spl_db"].get<double>();
  };
  return {level("1", "2"), level("10000", "20000")};
}

TEST(CommandLineBoxes, BandpassSlopesOnEachSide) {
  const auto four = slopes(with(with({"bandpass4"}, kDriver),
                                {"--volume", "1.5", "--tuning", "55", "--rear-volume", "1"}));
  EXPECT_NEAR(four.first, 12.04, 0.05);
  EXPECT_NEAR(four.second, -12.04, 0.05);
  for (const char* tuned : {"series", "parallel"}) {
    const auto six =
        slopes(with(with({"bandpass6"}, kDriver),
                    {"--volume", "1.5", "--tuning", "70", "--rear-volume", "1", "--rear-tuning",
                     "35", "--rear-ql", "1000000", "--tuned", tuned}));
    EXPECT_NEAR(six.first, 24.08, 0.05) << tuned;
    EXPECT_NEAR(six.second, -12.04, 0.05) << tuned;
  }
}

const std::vector<std::string> kRadiator = {"--pr-fs", "40", "--pr-vas", "60L", "--pr-sd", "330"};

TEST(CommandLineBoxes, ThePowerTableHoldsEachLineToItsLeastLimit) {
  const json j = runJson(
      with(with({"power", "radiator"}, kDriver),
           with(kRadiator, {"--cone-diameter", "6.5", "--excursion", ".4", "--max-power", "100",
                            "--power", "1", "--from", "20", "--to", "200", "--points", "30"})));
  bool excursionHeld = false;
  for (const json& line : j["power"]) {
    const double watts = line["max_power_w"].get<double>();
    EXPECT_LE(watts, 100 * (1 + 1e-9));
    // The SPL at 1 W raised to the most the line allows.
    EXPECT_NEAR(line["max_spl_db"].get<double>(),
                line["spl_db"].get<double>() + 10 * std::log10(watts), 1e-9);
    // Where the excursion holds, the excursion at that power is the limit (0.4 in p-p).
    if (watts < 99.99) {
      excursionHeld = true;
      EXPECT_NEAR(line["excursion_pp_in"].get<double>() * std::sqrt(watts), 0.4, 1e-6);
    }
  }
  EXPECT_TRUE(excursionHeld);
}

// Each figure at a power scales with the square root of the power (the model
// is linear), so at a line's maximum power none passes its limit and, where
// the power rating does not hold, one meets it.
TEST(CommandLineBoxes, ThePowerTableHoldsTheRadiatorsAndTheRearPortToTheirLimits) {
  struct Limit {
    const char* key;
    double most;
  };
  struct Case {
    std::vector<std::string> args;
    std::vector<Limit> limits;
    const char* holds;  // the key of the limit that must hold somewhere
  };
  const std::vector<std::string> entries = {"--cone-diameter", "10",  "--excursion", ".5",
                                            "--max-power",     "200", "--power",     "50",
                                            "--metric"};
  const Case cases[] = {
      {with(with(with({"power", "radiator"}, kDriver), kRadiator), {"--pr-xmax", "5"}),
       {{"excursion_pp_mm", 12.7}, {"radiator_excursion_pp_mm", 10}},
       "radiator_excursion_pp_mm"},
      {with(with({"power", "bandpass6"}, kDriver),
            {"--volume", "1.5", "--tuning", "70", "--rear-volume", "1", "--rear-tuning", "35",
             "--port-diameter", "4", "--rear-port-diameter", "1.5"}),
       {{"excursion_pp_mm", 12.7}, {"port_speed_ms", 17}, {"rear_port_speed_ms", 17}},
       "rear_port_speed_ms"},
  };
  for (const Case& c : cases) {
    const json j = runJson(with(with(c.args, entries), {"--from", "15", "--to", "150"}));
    bool held = false;
    for (const json& line : j["power"]) {
      const double watts = line["max_power_w"].get<double>();
      const double scale = std::sqrt(watts / 50);
      bool met = watts > 200 * (1 - 1e-9);
      for (const Limit& l : c.limits) {
        const double at = line[l.key].get<double>() * scale;
        EXPECT_LE(at, l.most * (1 + 1e-9)) << c.args[1] << " " << l.key << " " << line["hz"];
        if (std::abs(at - l.most) < 1e-6 * l.most) {
          met = true;
          held = held || std::string(l.key) == c.holds;
        }
      }
      EXPECT_TRUE(met) << c.args[1] << " " << line["hz"];
    }
    EXPECT_TRUE(held) << c.args[1] << ": " << c.holds;
  }
}

// Without its volumes, the 4th-order box of the published closed-form
// procedure (B. Steele, "4th Order Bandpass Systems: Box Calculations", 1998):
// a worked example's figures (D. Kohler, "Subwoofer Box Design", 2006: Vas
// 101.14 l, Fs 30.5 Hz, Qts 0.445, S 0.7 and Fl 42 Hz give Fh 91.3894 Hz, Fb
// 61.9545 Hz, Vf 39.2554 l, Vr 32.3528 l and a gain of 4.09043 dB), and on the
// model, lossless, each row of the ripple chart: the level at Fb the gain above
// the driver's reference, Fl and Fh 3 dB below it, the passband's ripple the
// chart's.
TEST(CommandLineBoxes, TheBandpassFromItsPassbandIsThePublishedOne) {
  const std::vector<std::string> driver = {"--fs", "30.5", "--qts", ".445", "--vas",   "101.14L",
                                           "--re", "6",    "--qes", ".5",   "--metric"};
  const double gain = 4.0904342524327;
  const json example = runJson(with(with({"response", "bandpass4"}, driver),
                                    {"--gain", "4.0904342524327", "--points", "2"}));
  const struct {
    const char* key;
    double published;
  } figures[] = {{"passband_low_hz", 42},       {"passband_high_hz", 91.3894382},
                 {"tuning_hz", 61.9544704},     {"volume_l", 39.2553671},
                 {"rear_volume_l", 32.3528344}, {"passband_gain_db", gain}};
  for (const auto& f : figures) {
    EXPECT_NEAR(example[f.key].get<double>(), f.published, 1e-5 * f.published) << f.key;
  }

  const struct {
    const char* ripple;
    double rippleDb;
  } rows[] = {{"0", 0}, {"0.35", 0.35}, {"1.25", 1.25}};
  for (const auto& row : rows) {
    const json box = runJson(with(with({"response", "bandpass4"}, driver),
                                  {"--ripple", row.ripple, "--gain", "4.0904342524327"}));
    const std::string fl = std::to_string(box["passband_low_hz"].get<double>());
    const std::string fh = std::to_string(box["passband_high_hz"].get<double>());
    // From Fl to Fh, Fb (their geometric mean) in the middle, at 1 W into Re.
    const json j =
        runJson(with(with({"response", "bandpass4"}, driver),
                     {"--ripple", row.ripple, "--gain", "4.0904342524327", "--ql", "1000000",
                      "--power", "1", "--from", fl, "--to", fh, "--points", "801"}));
    const json& points = j["response"];
    const double reference = j["sensitivity_db"].get<double>();
    const double atFb = points[400]["spl_db"].get<double>();
    EXPECT_NEAR(atFb - reference, gain, 0.01) << row.ripple;
    EXPECT_NEAR(atFb - points[0]["spl_db"].get<double>(), 3, 0.01) << row.ripple;
    EXPECT_NEAR(atFb - points[800]["spl_db"].get<double>(), 3, 0.01) << row.ripple;
    double most = atFb;
    for (const json& p : points) most = std::max(most, p["spl_db"].get<double>());
    EXPECT_NEAR(most - atFb, row.rippleDb, 0.01) << row.ripple;
  }
}

TEST(CommandLineBoxes, CheckHoldsTheRadiatorsToTheirXmax) {
  const std::vector<std::string> args =
      with(with({"check", "radiator"}, kDriver),
           with(kRadiator, {"--sd", "214", "--power", "50", "--pr-xmax"}));
  const test::CliResult fails = run(with(args, {"2"}));
  EXPECT_EQ(fails.status, 3) << fails.err;
  EXPECT_NE(fails.out.find("fail  radiator      "), std::string::npos) << fails.out;
  const test::CliResult passes = run(with(args, {"40"}));
  EXPECT_EQ(passes.status, 0) << passes.err;
  EXPECT_NE(passes.out.find("pass  radiator      "), std::string::npos) << passes.out;
  // The radiators' travel does not depend on the cone's area: the same line
  // with none given, and with another.
  const auto radiatorLine = [](const std::string& out) {
    const size_t at = out.find("fail  radiator      ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  const std::string given = radiatorLine(fails.out);
  ASSERT_FALSE(given.empty()) << fails.out;
  for (const std::vector<std::string>& cone :
       {std::vector<std::string>{}, std::vector<std::string>{"--sd", "300"}}) {
    const test::CliResult other = run(with(with(with({"check", "radiator"}, kDriver), kRadiator),
                                           with(cone, {"--power", "50", "--pr-xmax", "2"})));
    EXPECT_EQ(other.status, 3) << other.err;
    EXPECT_EQ(radiatorLine(other.out), given) << other.out;
  }
}

struct BoxesPlot : test::InFreshDirectory {};

TEST_F(BoxesPlot, EachBoxIsADesignOfTheComparison) {
  for (const char* show : {"level", "phase", "group-delay", "impedance"}) {
    const test::CliResult r = run(with(
        with({"plot"}, kDriver),
        {"--design", "bandpass4 --volume 1.5 --tuning 55 --rear-volume 1", "--design",
         "bandpass6 --volume 1.5 --tuning 70 --rear-volume 1 --rear-tuning 35 --tuned parallel",
         "--design", "radiator --pr-fs 40 --pr-vas 60L --pr-sd 330", "--show", show, "-o",
         "graph.svg"}));
    ASSERT_EQ(r.status, 0) << show << ": " << r.err;
    std::ifstream in("graph.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* word : {">passive<", ">radiator<", ">parallel<", ">4th<"}) {
      EXPECT_NE(svg.find(word), std::string::npos) << show << ": " << word;
    }
  }
}

TEST(CommandLineBoxes, WhatTheBoxesNeedIsAskedFor) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> bandpass4 = with({"impedance", "bandpass4"}, kDriver);
  const std::vector<std::string> radiator =
      with(with({"response", "radiator"}, kDriver), {"--pr-fs", "20", "--pr-vas", "60L"});
  const Case cases[] = {
      {with(bandpass4, {"--volume", "1", "--tuning", "50"}),
       "sonavent: --rear-volume: no value given (0.01 to 1000000 cubic feet, or litres with L)\n"},
      {with(bandpass4, {"--volume", "1", "--gain", "3"}),
       "sonavent: --gain: only without --volume, --tuning and --rear-volume\n"},
      {with(bandpass4, {"--ripple", "0.5"}), "sonavent: --ripple: 0, 0.35 or 1.25 dB, not 0.5\n"},
      // Qbp = Qts at 40 log10(2 S Qts): S 0.7 and Qts 0.9 give 4.01482 dB.
      {with(with({"impedance", "bandpass4"},
                 {"--fs", "30", "--qts", ".9", "--vas", "3", "--re", "6", "--qes", "1"}),
            {"--gain", "3"}),
       "sonavent: --gain: a driver of Qts 0.9 needs more than 4.01482 dB at a ripple of 0 dB\n"},
      {with(with({"impedance", "bandpass6"}, kDriver), {"--tuned", "both"}),
       "sonavent: --tuned: \"both\" is not series or parallel\n"},
      {radiator, "sonavent: --pr-sd: no value given (1 to 100000)\n"},
      {with(radiator, {"--pr-sd", "330", "--volume", "1", "--tuning", "40"}),
       "sonavent: --tuning: the radiators alone tune this box to 29.1127 Hz; added mass only "
       "lowers it\n"},
      {with(radiator, {"--pr-sd", "330", "--pr-mass", "10", "--qp", "20"}),
       "sonavent: --qp: a passive-radiator box has no port (--pr-qms is its loss)\n"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace sv
