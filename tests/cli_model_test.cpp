#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_line_run.h"
#include "support/temp_dir.h"

// The command line of the physical model: impedance and its ZMA file, the SPL
// and its FRD file, the alignments, the port in the power table.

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

struct Measured {
  std::vector<std::string> comments;
  std::vector<std::vector<double>> rows;
};

// An FRD or ZMA file as a crossover tool reads it.
Measured parseMeasurement(const std::string& text) {
  Measured m;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("*")) {
      m.comments.push_back(line);
      continue;
    }
    std::istringstream fields(line);
    std::vector<double> row(3);
    fields >> row[0] >> row[1] >> row[2];
    EXPECT_TRUE(fields) << line;
    m.rows.push_back(row);
  }
  return m;
}

const std::vector<std::string> kSealed = {"sealed", "--fs", "25",    "--qts", ".35",
                                          "--vas",  "4",    "--qtc", ".707"};
const std::vector<std::string> kPorted = {"ported", "--fs",     "30", "--qts",    ".4", "--vas",
                                          "3",      "--volume", "2",  "--tuning", "30"};

TEST(CommandLineModel, TheZmaFileReadsBackTheJsonsFigures) {
  const std::vector<std::string> args =
      with(with({"impedance"}, kPorted), {"--re", "6", "--qes", ".45", "--from", "10", "--to",
                                          "20000", "--points", "50", "--le", "0.5"});
  const json j = runJson(args);
  const test::CliResult zma = run(with(args, {"--format", "zma"}));
  ASSERT_EQ(zma.status, 0) << zma.err;
  const Measured m = parseMeasurement(zma.out);
  ASSERT_EQ(m.rows.size(), 50u);
  ASSERT_EQ(j["impedance"].size(), 50u);
  EXPECT_FALSE(m.comments.empty());
  for (size_t i = 0; i < m.rows.size(); ++i) {
    EXPECT_EQ(m.rows[i][0], j["impedance"][i]["hz"].get<double>());
    EXPECT_EQ(m.rows[i][1], j["impedance"][i]["ohm"].get<double>());
    EXPECT_EQ(m.rows[i][2], j["impedance"][i]["deg"].get<double>());
  }
  EXPECT_EQ(j["ql"], 7);
  EXPECT_TRUE(j["qa"].is_null());
}

// A lossless sealed box: the peak at Fs sqrt(1 + alpha), Re (1 + Qms/Qes) high.
TEST(CommandLineModel, TheSealedImpedancePeakStandsWhereTheBoxPutsIt) {
  const json j =
      runJson(with(with({"impedance"}, kSealed), {"--re", "6", "--qes", ".4", "--from", "40",
                                                  "--to", "60", "--points", "10000"}));
  double peak = 0, at = 0;
  for (const json& p : j["impedance"]) {
    if (p["ohm"].get<double>() > peak) {
      peak = p["ohm"].get<double>();
      at = p["hz"].get<double>();
    }
  }
  const double qes = 0.4, qms = j["qms"].get<double>();
  EXPECT_NEAR(peak, 6 * (1 + qms / qes), 1e-6);
  EXPECT_NEAR(at, 25 * std::sqrt(1 + j["alpha"].get<double>()), 0.003);
}

TEST(CommandLineModel, TheFrdFileReadsBackTheSplAndItsLevelFarAboveIsTheSensitivity) {
  const std::vector<std::string> args =
      with(with({"response"}, kPorted), {"--re", "6", "--qes", ".45", "--from", "10", "--to",
                                         "20000", "--points", "40", "--power", "1"});
  const json j = runJson(with(args, {"--spl"}));
  const test::CliResult frd = run(with(args, {"--format", "frd"}));
  ASSERT_EQ(frd.status, 0) << frd.err;
  const Measured m = parseMeasurement(frd.out);
  ASSERT_EQ(m.rows.size(), 40u);
  for (size_t i = 0; i < m.rows.size(); ++i) {
    EXPECT_EQ(m.rows[i][1], j["response"][i]["spl_db"].get<double>());
    EXPECT_EQ(m.rows[i][2], j["response"][i]["phase_deg"].get<double>());
  }
  ASSERT_FALSE(m.comments.empty());
  EXPECT_NE(m.comments[0].find("1 W into Re"), std::string::npos) << m.comments[0];
  EXPECT_NE(m.comments[0].find("at 1 m, half space"), std::string::npos) << m.comments[0];
  // 1 W, 1 m, half space, far above the box: 112.1 + 10 log10 of the reference efficiency.
  const double pi = 3.14159265358979323846;
  const double eta0 = 4 * pi * pi * 27000 * 3 * 0.028316846592 / (345.0 * 345 * 345 * 0.45);
  EXPECT_NEAR(j["sensitivity_db"].get<double>(), 112.1 + 10 * std::log10(eta0), 0.01);
  EXPECT_NEAR(m.rows.back()[1], j["sensitivity_db"].get<double>(), 0.01);
  // A full space at 2 m is 12 dB below.
  const json far = runJson(with(args, {"--spl", "--space", "full", "--distance", "2"}));
  EXPECT_NEAR(
      j["response"][20]["spl_db"].get<double>() - far["response"][20]["spl_db"].get<double>(),
      20 * std::log10(4.0), 1e-9);
}

TEST(CommandLineModel, AlignmentsOfTheButterworthPointWithLeakageSeven) {
  const json j = runJson({"align", "--qts", "0.4048"});
  EXPECT_NEAR(j["b4_q"].get<double>(), 0.4048, 5e-5);
  EXPECT_NEAR(j["b4_h"].get<double>(), 1.0, 1e-12);
  EXPECT_NEAR(j["b4_alpha"].get<double>(), 1.0613, 5e-5);
  // BB4: alpha = (1/Qt - 1/QL)^2 / 4 at h = 1.
  const json bb = runJson({"align", "--qts", "0.5", "--ql", "10"});
  EXPECT_NEAR(bb["bb4_alpha"].get<double>(), std::pow(1 / 0.5 - 0.1, 2) / 4, 1e-6);
  EXPECT_EQ(bb["bb4_h"], 1);
  // With a driver, the boxes and the program's optimum beside them.
  const json d = runJson({"align", "--fs", "30", "--qts", ".4", "--vas", "3"});
  EXPECT_NEAR(d["bb4_vb_ft3"].get<double>(), 3 / d["bb4_alpha"].get<double>(), 1e-12);
  EXPECT_NEAR(d["sealed_butterworth_f_hz"].get<double>(), 30 * 0.70710678 / 0.4, 1e-4);
  EXPECT_TRUE(d.contains("optimum_vb_ft3"));
  EXPECT_FALSE(runJson({"align", "--qts", "0.3"}).contains("c4_q"));
}

TEST(CommandLineModel, ThePortsAirSpeedAndTheLimitItSets) {
  const std::vector<std::string> args =
      with(with({"power"}, kPorted), {"--cone-diameter", "6.5", "--excursion", ".25", "--max-power",
                                      "100", "--re", "6", "--qes", ".45", "--port-diameter", "2",
                                      "--from", "15", "--to", "100", "--points", "7"});
  const json one = runJson(with(args, {"--power", "1"}));
  const json nine = runJson(with(args, {"--power", "9"}));
  for (size_t i = 0; i < 7; ++i) {
    const double v1 = one["power"][i]["port_speed_ms"].get<double>();
    EXPECT_NEAR(nine["power"][i]["port_speed_ms"].get<double>(), 3 * v1, 1e-9 * v1);
    // At the power the port's limit allows it blows 17 m/s.
    const double limit = one["power"][i]["port_limited_power_w"].get<double>();
    EXPECT_NEAR(v1 * std::sqrt(limit), 17, 1e-9);
    EXPECT_NEAR(one["power"][i]["excursion_peak_in"].get<double>(),
                one["power"][i]["excursion_pp_in"].get<double>() / 2, 1e-15);
  }
}

// At 1 W the maximum SPL is the SPL plus the dB of the smallest power a limit allows;
// the port's length tunes the box, and its pipe resonates at c over twice its length.
TEST(CommandLineModel, TheLimitsOfTheResponseAndThePortsLength) {
  const json j = runJson(
      with(with({"response"}, kPorted),
           {"--spl", "--re", "6",   "--qes",           ".45", "--cone-diameter", "6.5", "--xmax",
            "3.2",   "--pe", "100", "--port-diameter", "2",   "--power",         "1",   "--from",
            "10",    "--to", "200", "--points",        "12"}));
  for (const json& p : j["response"]) {
    const double least = std::min({p["xmax_power_w"].get<double>(), p["pe_power_w"].get<double>(),
                                   p["port_power_w"].get<double>()});
    EXPECT_NEAR(p["max_spl_db"].get<double>(), p["spl_db"].get<double>() + 10 * std::log10(least),
                1e-9);
    EXPECT_NEAR(p["pe_power_w"].get<double>(), 100, 1e-9);
    EXPECT_NEAR(p["excursion_pp_mm"].get<double>(), 2 * p["excursion_peak_mm"].get<double>(),
                1e-12);
  }
  const double length = j["port_length_cm"].get<double>() / 100;
  const double d = 2 * 0.0254;
  const double area = 3.14159265358979 * d * d / 4;
  const double vb = 2 * 0.028316846592;
  EXPECT_NEAR(345 / (2 * 3.14159265358979) * std::sqrt(area / (vb * (length + 0.7311 * d))), 30,
              1e-9);
  EXPECT_NEAR(j["port_pipe_resonance_hz"].get<double>(), 345 / (2 * (length + 0.7311 * d)), 1e-9);
}

TEST(CommandLineModel, WhatTheModelNeedsIsAskedFor) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {with(with({"impedance"}, kSealed), {"--qes", ".4"}),
       "sonavent: --re: no value given (0.01 to 999 ohms)\n"},
      {with(with({"impedance"}, kSealed), {"--re", "6", "--qes", ".3"}),
       "sonavent: --qes: must be above the driver's Qts\n"},
      {with(with({"impedance"}, kSealed), {"--re", "6", "--qes", ".4", "--qms", "3"}),
       "sonavent: --qes: not with --qms (the driver's Qts and one of them give the other)\n"},
      {with(with({"response"}, kPorted),
            {"--spl", "--re", "6", "--qes", ".45", "--port-ends", "open"}),
       "sonavent: --port-ends: \"open\" is not free, flanged or both-flanged\n"},
      {with(with({"response"}, kPorted), {"--spl", "--re", "6", "--qes", ".45", "--space", "x"}),
       "sonavent: --space: \"x\" is not half or full\n"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

struct ModelPlot : test::InFreshDirectory {};

// The model's figures compared on one graph: each design's curve, its axis named.
TEST_F(ModelPlot, ImpedanceSplAndPortAirSpeedOfSeveralDesigns) {
  const std::vector<std::string> shared = {
      "plot",   "--fs",     "30",     "--qts",    ".4",
      "--vas",  "3",        "--re",   "6",        "--qes",
      ".45",    "--design", "ported", "--design", "ported --volume 1 --tuning 40",
      "--from", "10",       "--to",   "500"};
  struct Case {
    std::vector<std::string> extra;
    std::string axis;
  };
  const Case cases[] = {
      {{"--show", "impedance"}, "IMPEDANCE (ohm)"},
      {{"--show", "spl", "--power", "1"}, "SPL (dB)"},
      {{"--show", "port-velocity", "--port-diameter", "2"}, "PORT AIR SPEED (m/s)"}};
  for (const Case& c : cases) {
    const test::CliResult r = run(with(with(shared, c.extra), {"-o", "graph.svg"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in("graph.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each word of a label is a text of its own.
    std::istringstream words(c.axis);
    for (std::string word; words >> word;) {
      EXPECT_NE(svg.find(">" + word + "<"), std::string::npos) << c.axis << ": " << word;
    }
    size_t curves = 0;
    for (size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
      ++curves;
    }
    EXPECT_EQ(curves, 2u) << c.axis;
  }
  const test::CliResult r = run(with(shared, {"--show", "port-velocity", "-o", "graph.svg"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "sonavent: --design \"ported\": --show port-velocity: the port's size is not given "
            "(--port-diameter, or --port-width and --port-height)\n");
}

}  // namespace
}  // namespace sv
