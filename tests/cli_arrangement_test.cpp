#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/command_line_run.h"

// Several drivers in one box on the command line: every command that takes a
// design gives, for N identical drivers in N times the box, one driver's
// curve in one box, moved by what the wiring makes of the level and the
// impedance; each cone moves as the wiring drives it.

namespace sv {
namespace {

using nlohmann::json;
constexpr auto& run = test::runCli;
constexpr auto& runJson = test::runCliJson;

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// One driver in a box of 2 cubic feet, sealed or vented; the others' boxes
// are `volume` times that.
std::vector<std::string> box(const char* kind, double volume) {
  const std::string v = std::to_string(2 * volume);
  if (std::string(kind) == "sealed") {
    return {"sealed", "--fs", "25", "--qts", ".35", "--vas", "4", "--volume", v};
  }
  return {"ported", "--fs", "30", "--qts", ".4", "--vas", "3", "--volume", v, "--tuning", "32"};
}

const std::vector<std::string> kModel = {"--re", "6",    "--qes",    ".45",    "--sd",
                                         "350",  "--le", "0.8",      "--from", "8",
                                         "--to", "2000", "--points", "25"};

// The model's options that impedance takes: no cone area, which does not change it.
std::vector<std::string> withoutArea(std::vector<std::string> model) {
  const auto sd = std::find(model.begin(), model.end(), "--sd");
  if (sd != model.end()) model.erase(sd, sd + 2);
  return model;
}

struct Case {
  std::vector<std::string> options;
  const char* text;
  double volume;     // of the box, in the one driver's
  double db;         // the level at the same voltage, over the one driver's
  double impedance;  // times the one driver's, at every frequency
  double excursion;  // each cone's, times the one driver's
  bool inductance;   // the coils' time constant is the one driver's
};

const double k6 = 20 * std::log10(2.0);

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {{"--drivers", "2"}, "2 drivers, in parallel", 2, k6, 0.5, 1, true},
      {{"--drivers", "3", "--wiring", "parallel"},
       "3 drivers, in parallel",
       3,
       20 * std::log10(3.0),
       1.0 / 3,
       1,
       true},
      {{"--drivers", "2", "--wiring", "series"}, "2 drivers, in series", 2, 0, 2, 0.5, true},
      {{"--wiring", "2s2p"}, "4 drivers, 2 in series x 2 in parallel", 4, k6, 1, 0.5, true},
      {{"--isobaric", "clamshell"},
       "2 drivers, in parallel, an isobaric pair (clamshell)",
       0.5,
       0,
       0.5,
       1,
       true},
      {{"--isobaric", "tunnel", "--drivers", "4"},
       "4 drivers, in parallel, 2 isobaric pairs (tunnel)",
       1,
       k6,
       0.25,
       1,
       true},
      {{"--voice-coils", "2", "--coil-wiring", "series"},
       "1 driver, dual voice coil in series",
       1,
       -k6 / 2,
       2,
       1 / std::sqrt(2.0),
       false},
      {{"--voice-coils", "2", "--coil-wiring", "parallel"},
       "1 driver, dual voice coil in parallel",
       1,
       k6 / 2,
       0.5,
       std::sqrt(2.0),
       false},
  };
  return table;
}

TEST(CommandLineArrangement, TheModelsFiguresFollowTheWiring) {
  for (const char* kind : {"sealed", "ported"}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(kind) + ": " + c.text);
      // Dual coils in series have four times one coil's inductance on twice its Re.
      std::vector<std::string> model = kModel;
      if (!c.inductance) model.erase(model.begin() + 6, model.begin() + 8);
      const json one = runJson(with(with({"response"}, box(kind, 1)), with({"--spl"}, model)));
      const json all = runJson(
          with(with(with({"response"}, box(kind, c.volume)), c.options), with({"--spl"}, model)));
      EXPECT_EQ(all["arrangement"], c.text);
      ASSERT_EQ(one["response"].size(), 25u);
      ASSERT_EQ(all["response"].size(), one["response"].size());
      for (size_t i = 0; i < one["response"].size(); ++i) {
        const json& p = one["response"][i];
        const json& q = all["response"][i];
        EXPECT_NEAR(q["spl_db"].get<double>() - p["spl_db"].get<double>(), c.db, 1e-6);
        EXPECT_NEAR(q["phase_deg"].get<double>(), p["phase_deg"].get<double>(), 1e-6);
        EXPECT_NEAR(q["excursion_peak_mm"].get<double>() / p["excursion_peak_mm"].get<double>(),
                    c.excursion, 1e-6);
      }
      const json z1 = runJson(with(with({"impedance"}, box(kind, 1)), withoutArea(model)));
      const json zn = runJson(
          with(with(with({"impedance"}, box(kind, c.volume)), c.options), withoutArea(model)));
      ASSERT_EQ(z1["impedance"].size(), 25u);
      ASSERT_EQ(zn["impedance"].size(), 25u);
      for (size_t i = 0; i < z1["impedance"].size(); ++i) {
        EXPECT_NEAR(
            zn["impedance"][i]["ohm"].get<double>() / z1["impedance"][i]["ohm"].get<double>(),
            c.impedance, 1e-6);
        EXPECT_NEAR(zn["impedance"][i]["deg"].get<double>(),
                    z1["impedance"][i]["deg"].get<double>(), 1e-6);
      }
      EXPECT_EQ(zn["re_ohm"], 6);
      EXPECT_NEAR(zn["equivalent_re_ohm"].get<double>(), 6 * c.impedance, 1e-12);
      // The screens' relative response is the one driver's in its share of the box.
      const json r1 = runJson(with({"response"}, box(kind, 1)));
      const json rn = runJson(with(with({"response"}, box(kind, c.volume)), c.options));
      EXPECT_EQ(r1["response"].size(), 91u);
      EXPECT_EQ(rn["response"], r1["response"]);
      EXPECT_EQ(rn["f3_hz"], r1["f3_hz"]);
    }
  }
}

// The power screen's table for the drivers together: N in parallel take N
// times the power, each cone at one driver's excursion, and give 20 log N dB
// more at the most; an isobaric pair takes twice the power for one driver's SPL.
TEST(CommandLineArrangement, ThePowerTableOfTheDriversTogether) {
  const std::vector<std::string> entries = {
      "--cone-diameter", "10",  "--excursion", ".5", "--max-power", "100", "--re",     "6",
      "--qes",           ".45", "--from",      "15", "--to",        "300", "--points", "9"};
  struct Power {
    std::vector<std::string> options;
    double volume, power, maxDb;
  };
  const Power cases[] = {
      {{"--drivers", "2"}, 2, 2, k6},
      {{"--drivers", "3", "--wiring", "series"}, 3, 3, 20 * std::log10(3.0)},
      {{"--isobaric", "tunnel"}, 0.5, 2, 0},
  };
  const json one =
      runJson(with(with({"power"}, box("sealed", 1)), with(entries, {"--power", "10"})));
  ASSERT_EQ(one["power"].size(), 9u);
  for (const Power& c : cases) {
    const json all = runJson(with(with(with({"power"}, box("sealed", c.volume)), c.options),
                                  with(entries, {"--power", std::to_string(10 * c.power)})));
    for (size_t i = 0; i < one["power"].size(); ++i) {
      const json& p = one["power"][i];
      const json& q = all["power"][i];
      EXPECT_NEAR(q["max_power_w"].get<double>() / p["max_power_w"].get<double>(), c.power, 1e-4);
      EXPECT_NEAR(q["max_spl_db"].get<double>() - p["max_spl_db"].get<double>(), c.maxDb, 1e-4);
      EXPECT_NEAR(q["excursion_pp_in"].get<double>() / p["excursion_pp_in"].get<double>(), 1, 1e-4);
    }
  }
}

TEST(CommandLineArrangement, TheFilesAndTheTextNameTheDrivers) {
  const std::vector<std::string> design = with(box("ported", 4), {"--wiring", "2s2p"});
  const test::CliResult zma =
      run(with(with({"impedance"}, design), with(withoutArea(kModel), {"--format", "zma"})));
  EXPECT_NE(zma.out.find("4 drivers, 2 in series x 2 in parallel"), std::string::npos) << zma.out;
  const test::CliResult frd =
      run(with(with({"response"}, design), with(kModel, {"--format", "frd"})));
  EXPECT_NE(frd.out.find("4 drivers, 2 in series x 2 in parallel"), std::string::npos) << frd.out;
  const test::CliResult text = run(with(box("ported", 4), {"--wiring", "2s2p"}));
  EXPECT_NE(text.out.find("Drivers               = 4 drivers, 2 in series x 2 in parallel\n"
                          "Vas of them all       =  12.000 cubic feet\n"),
            std::string::npos)
      << text.out;
  // What each driver of the strings gets of the drive.
  const json drive = runJson(with(with({"response"}, with(box("sealed", 3), {"--wiring", "3s2p"})),
                                  with(kModel, {"--spl", "--power", "60"})));
  EXPECT_EQ(drive["drive"],
            "60 W into Re (23.2379 V; each driver 10 W, 7.74597 V) at 1 m, half space");
  // One driver's output is as it always was.
  EXPECT_EQ(run(box("ported", 1)).out, run(with(box("ported", 1), {"--drivers", "1"})).out);
}

TEST(CommandLineArrangement, WhatCannotBeWiredIsRefused) {
  struct Refused {
    std::vector<std::string> options;
    std::string message;
  };
  const Refused cases[] = {
      {{"--drivers", "3", "--wiring", "2s2p"},
       "sonavent: --wiring: 2s2p is 4 drivers, not the 3 of --drivers\n"},
      {{"--wiring", "2x2"},
       "sonavent: --wiring: \"2x2\" is not parallel, series or SsPp (2s2p: 2 strings of 2 in "
       "series)\n"},
      {{"--isobaric", "tunnel", "--drivers", "3"},
       "sonavent: --isobaric: pairs need an even count of drivers, not 3\n"},
      {{"--voice-coils", "2"},
       "sonavent: --coil-wiring: no value given (series or parallel, with --voice-coils 2)\n"},
      {{"--coil-wiring", "series"}, "sonavent: --coil-wiring: only with --voice-coils 2\n"},
      {{"--drivers", "0"}, "sonavent: --drivers: \"0\" is out of range (1 to 1024)\n"},
      {{"--voice-coils", "3", "--coil-wiring", "series"},
       "sonavent: --voice-coils: \"3\" is out of range (1 to 2)\n"},
      {{"--isobaric", "open"},
       "sonavent: --isobaric: \"open\" is not one of clamshell or tunnel\n"},
  };
  for (const Refused& c : cases) {
    const test::CliResult r = run(with(box("sealed", 1), c.options));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

struct ArrangementPlot : test::InFreshDirectory {};

// plot's drivers serve each design that gives none of its own; one that gives
// any gives them all. The legend names them.
TEST_F(ArrangementPlot, SharedDriversServeTheDesignsThatGiveNone) {
  auto svg = [](const std::vector<std::string>& args) {
    const test::CliResult r = run(with({"plot", "--fs", "30", "--qts", ".35", "--vas", "2.5",
                                        "--re", "6", "--qes", ".45", "--show", "spl"},
                                       with(args, {"-o", "graph.svg"})));
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in("graph.svg");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string shared = svg({"--wiring", "2s2p", "--design", "sealed --volume 4"});
  const std::string own = svg({"--design", "sealed --volume 4 --wiring 2s2p"});
  const std::string one = svg({"--design", "sealed --volume 4"});
  EXPECT_EQ(shared, own);
  EXPECT_NE(shared, one);
  for (const char* word : {">4<", ">drivers<", ">2s2p<"}) {
    EXPECT_NE(own.find(word), std::string::npos) << word;
    EXPECT_EQ(one.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(svg({"--wiring", "2s2p", "--design", "sealed --volume 4 --wiring series"}), one);
}

}  // namespace
}  // namespace sv
