#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "support/command_line_run.h"

// The command line of the boxes only the model designs: passive radiators and
// bandpass boxes in response and impedance.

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
      {with(with({"impedance", "bandpass6"}, kDriver), {"--tuned", "both"}),
       "sonavent: --tuned: \"both\" is not series or parallel\n"},
      {radiator, "sonavent: --pr-sd: no value given (1 to 100000)\n"},
      {with(radiator, {"--pr-sd", "330", "--volume", "1", "--tuning", "40"}),
       "sonavent: --tuning: the radiators alone tune this box to 29.1127 Hz; added mass only "
       "lowers it\n"},
      {with(radiator, {"--pr-sd", "330", "--pr-mass", "10", "--qp", "20"}),
       "sonavent: --qp: a passive-radiator box has no port (--pr-qms is its loss)\n"},
      {with(radiator, {"--pr-sd", "330", "--time", "step"}),
       "sonavent: --time: only of a sealed or ported design\n"},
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
