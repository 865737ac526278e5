#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "support/command_line_run.h"

// search: the boxes of a grid held to their limits, the best and the front;
// statuses 2 for a misuse, 1 for a file, 3 when no box passes.

namespace sv {
namespace {

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

const std::vector<std::string> kSealed = {"search", "sealed", "--fs", "30",   "--qts",
                                          ".35",    "--vas",  "70L",  "--re", "6",
                                          "--qes",  ".4",     "--sd", "200"};
const std::vector<std::string> kPorted = {"search", "ported", "--fs", "30",   "--qts",
                                          ".35",    "--vas",  "70L",  "--re", "6",
                                          "--qes",  ".4",     "--sd", "200"};

const std::vector<std::string> kRadiator = {
    "search",   "radiator", "--fs",    "30",  "--qts",    ".35", "--vas",   "70L",
    "--re",     "6",        "--qes",   ".4",  "--sd",     "200", "--pr-fs", "25",
    "--pr-vas", "60L",      "--pr-sd", "330", "--pr-qms", "5"};

// Where a sealed box of this Q is half the power down, over its resonance:
// x^4 - (1/Q^2 - 2) x^2 - 1 = 0.
double sealedCorner(double q) {
  const double b = 1 / (q * q) - 2;
  return std::sqrt((b + std::sqrt(b * b + 4)) / 2);
}

TEST(CommandLineSearch, MisusesFilesAndNoBoxTellTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of the message on standard error
  };
  const Case cases[] = {
      {with(kSealed, {}), 2, "--max-volume: no value given"},
      {{"search", "--max-volume", "60L"}, 2, "sealed"},
      {{"serch", "ported"}, 2, "did you mean search?"},
      {with(kSealed, {"--max-volume", "60L", "--xmax", "5", "--sd", ""}), 2, "--sd"},
      {{"search", "sealed", "--fs", "30", "--qts", ".35", "--vas", "70L", "--re", "6", "--qes",
        ".4", "--xmax", "5", "--max-volume", "60L"},
       2,
       "--xmax: the excursion needs the piston's area"},
      {with(kPorted, {"--max-volume", "60L", "--port-speed", "17"}), 2,
       "--port-speed: the port's size is not given"},
      {with(kSealed, {"--max-volume", "60L", "--port-diameter", "3"}), 2,
       "a sealed box has no port"},
      {with(kSealed, {"--max-volume", "60L", "--tunings", "20"}), 2,
       "--tunings: a sealed box has no tuning"},
      {with(kSealed, {"--max-volume", "60L", "--min-volume", "70L"}), 2, "above --max-volume"},
      {with(kPorted, {"--max-volume", "60L", "--boxes", "2.5"}), 2, "--boxes: a whole number"},
      {with(kPorted, {"--max-volume", "60L", "--boxes", "100", "--volumes", "10"}), 2,
       "--boxes: not with --volumes"},
      {with(kPorted, {"--max-volume", "60L", "--ripple", "1dbx"}), 2, "--ripple"},
      {with(kPorted, {"--max-volume", "60L", "--volumes", "5000", "--tunings", "5000"}), 2,
       "more than 10000000 boxes"},
      {with(kPorted, {"--max-volume", "60L", "--from", "500", "--to", "100"}), 2,
       "--from 500 is not below --to 100"},
      {with(kPorted, {"--max-volume", "60L", "-o", "front.txt"}), 2, "-o: \"front.txt\""},
      {with(kPorted, {"--max-volume", "60L", "-o", "front.pdf"}), 2, "--style print"},
      // A figure of a filter as a range, A..B: once, rising, above 0, not an order.
      {with(kSealed, {"--max-volume", "60L", "--filter", "highpass:butterworth:2..4:20"}), 2,
       "the order is not tried over a range"},
      {with(kSealed, {"--max-volume", "60L", "--filter", "highpass:butterworth:2:30..20"}), 2,
       "a range A..B rises from above 0"},
      {with(kSealed, {"--max-volume", "60L", "--filter", "gain:-6..0"}), 2,
       "a range A..B rises from above 0"},
      {with(kSealed, {"--max-volume", "60L", "--filter", "highpass:butterworth:2:a..20"}), 2,
       "the range's start \"a\" is not a number"},
      {with(kSealed, {"--max-volume", "60L", "--filter", "highpass:butterworth:2:10..20",
                      "--filter", "linkwitz:f0=60,q0=0.9,fp=20..30,qp=0.5"}),
       2, "one range A..B is tried over, not two"},
      {with(kSealed, {"--max-volume", "60L", "--filter-steps", "4"}), 2,
       "--filter-steps: no --filter has a range"},
      {with(kSealed, {"--max-volume", "60L", "--filter", "highpass:butterworth:2:10..20",
                      "--filter-steps", "1"}),
       2, "--filter-steps: at least 2"},
      {with(kPorted, {"--max-volume", "60L", "--volumes", "1000", "--tunings", "1000", "--filter",
                      "highpass:butterworth:2:10..20", "--filter-steps", "20"}),
       2, "behind 20 filters is more than 10000000"},
      {{"response", "sealed", "--fs", "30", "--qts", ".35", "--vas", "70L", "--volume", "1",
        "--filter", "highpass:butterworth:2:10..20"},
       2,
       "the frequency \"10..20\" is a range, which only search tries over"},
      // The radiators' own figures as the radiator design takes them; the mass is the search's.
      {{"search", "radiator", "--fs", "30", "--qts", ".35", "--vas", "70L", "--re", "6", "--qes",
        ".4", "--pr-fs", "25", "--pr-vas", "60L", "--max-volume", "60L"},
       2,
       "--pr-sd: no value given"},
      {with(kRadiator, {"--max-volume", "60L", "--pr-count", "0"}), 2,
       "--pr-count: \"0\" is out of range (1 to 16)"},
      {with(kRadiator, {"--max-volume", "60L", "--pr-mass", "20"}), 2, "unknown option --pr-mass"},
      {with(kRadiator, {"--max-volume", "60L", "--qp", "10"}), 2,
       "--qp: a passive-radiator box has no port"},
      {with(kRadiator, {"--max-volume", "60L", "--port-speed", "17"}), 2,
       "--port-speed: a passive-radiator box has no port"},
      {with(kSealed, {"--max-volume", "60L", "--pr-fs", "25"}), 2, "unknown option --pr-fs"},
      {{"search", "ported", "--driver", "/nonexistent/NONE.DRI", "--re", "6", "--qes", ".4",
        "--max-volume", "60L"},
       1,
       "NONE.DRI"},
      // No box of up to 60 litres reaches 10 Hz.
      {with(kPorted,
            {"--max-volume", "60L", "--f3-below", "10", "--volumes", "5", "--tunings", "5"}),
       3, ""},
  };
  for (const Case& c : cases) {
    const test::CliResult r = test::runCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.status == 3) {
      EXPECT_NE(r.out.find("No box passes the limits."), std::string::npos) << r.out;
    }
  }
}

// Without limits each sealed box's F3 is its Qtc's corner over its resonance,
// Fc = Fs sqrt(1 + Vas/Vb), Qtc = Qts sqrt(1 + Vas/Vb); n drivers in the box
// act as one of n times the Vas.
TEST(CommandLineSearch, SealedBoxesHaveTheSecondOrderCorner) {
  for (const int drivers : {1, 2}) {
    const nlohmann::json j =
        test::runCliJson(with(kSealed, {"--min-volume", "10L", "--max-volume", "60L", "--volumes",
                                        "2", "--drivers", std::to_string(drivers)}));
    ASSERT_EQ(j["front"].size(), 2u) << j.dump();
    EXPECT_EQ(j["boxes_tried"], 2);
    EXPECT_EQ(j["boxes_passing"], 2);
    for (const nlohmann::json& box : j["front"]) {
      const double ratio = std::sqrt(1 + 70.0 * drivers / box["volume_l"].get<double>());
      const double f3 = 30 * ratio * sealedCorner(0.35 * ratio);
      EXPECT_NEAR(box["f3_hz"].get<double>(), f3, f3 * 0.001) << drivers << box.dump();
      EXPECT_TRUE(box["tuning_hz"].is_null());
      EXPECT_TRUE(box["port_speed_ms"].is_null());
    }
    EXPECT_NEAR(j["best_volume_l"].get<double>(), 60, 1e-4);
    EXPECT_EQ(j["best_f3_hz"], j["front"][1]["f3_hz"]);
  }
}

// A Linkwitz transform of the box's own (Fc, Qtc) in front of it makes it the
// sealed box of (fp, qp): its corner is qp's over fp.
TEST(CommandLineSearch, TheFilterChainIsInFrontOfEveryBox) {
  const double ratio = std::sqrt(1 + 70.0 / 40.0);
  const std::string transform = "linkwitz:f0=" + std::to_string(30 * ratio) +
                                ",q0=" + std::to_string(0.35 * ratio) + ",fp=20,qp=0.5";
  const nlohmann::json j =
      test::runCliJson(with(kSealed, {"--min-volume", "40L", "--max-volume", "40L", "--volumes",
                                      "1", "--filter", transform, "--voltage", "2"}));
  const double f3 = 20 * sealedCorner(0.5);
  EXPECT_NEAR(j["best_f3_hz"].get<double>(), f3, f3 * 0.001) << j.dump();
  // The transform's bass boost is at the terminals: the power follows it.
  EXPECT_GT(j["best_power_w"].get<double>(), 2.0 * 2.0 / 6 * 4);
}

// A figure given as a range is tried at values evenly spaced on a logarithmic
// scale: behind a Linkwitz transform of the box's own (Fc, Qtc) to (fp, 0.5)
// each box is the sealed box of (fp, 0.5), the lowest fp the best.
TEST(CommandLineSearch, AFilterRangeIsTriedAtEachValue) {
  const double ratio = std::sqrt(1 + 70.0 / 40.0);
  const std::string transform = "linkwitz:f0=" + std::to_string(30 * ratio) +
                                ",q0=" + std::to_string(0.35 * ratio) + ",fp=15..60,qp=0.5";
  const nlohmann::json j = test::runCliJson(
      with(kSealed, {"--min-volume", "40L", "--max-volume", "40L", "--volumes", "1", "--filter",
                     transform, "--filter-steps", "3", "--voltage", "2"}));
  EXPECT_EQ(j["boxes_tried"], 3) << j.dump();
  EXPECT_EQ(j["filter_values"], "3 values from 15 to 60, evenly on a logarithmic scale");
  EXPECT_NEAR(j["best_filter_value"].get<double>(), 15, 1e-9);
  EXPECT_NEAR(j["best_f3_hz"].get<double>(), 15 * sealedCorner(0.5), 15 * 0.001);
  ASSERT_EQ(j["front"].size(), 1u);
  EXPECT_EQ(j["front"][0]["filter_value"], j["best_filter_value"]);
  // Held to F3 below the corner of fp 30 (the middle value), and to 10 W: at
  // 10 Hz the boost of fp 15 leaves 40 W at the terminals, that of fp 30 at
  // most 5.04 W anywhere, so the middle value is the best.
  const nlohmann::json held = test::runCliJson(
      with(kSealed, {"--min-volume", "40L", "--max-volume", "40L", "--volumes", "1", "--filter",
                     transform, "--filter-steps", "3", "--voltage", "2", "--pe", "10", "--f3-below",
                     std::to_string(30 * sealedCorner(0.5) * 1.01)}));
  EXPECT_NEAR(held["best_filter_value"].get<double>(), 30, 1e-9) << held.dump();
  EXPECT_NEAR(held["best_f3_hz"].get<double>(), 30 * sealedCorner(0.5), 30 * 0.001);
}

// Behind a subsonic high pass tried over its frequency, the best box is the
// best of the searches behind each value alone, and passes check behind the
// filter at its value with the same limits.
TEST(CommandLineSearch, TheBestBoxBehindARangePassesCheckWithItsFilter) {
  const std::vector<std::string> limits = {"--xmax",          "5", "--pe",    "100",
                                           "--port-diameter", "3", "--power", "30"};
  const std::vector<std::string> grid = {"--max-volume", "60L",       "--volumes",
                                         "15",           "--tunings", "15"};
  const nlohmann::json j =
      test::runCliJson(with(with(with(kPorted, limits), grid),
                            {"--filter", "highpass:butterworth:2:10..40", "--filter-steps", "3"}));
  ASSERT_FALSE(j["best_f3_hz"].is_null()) << j.dump();
  double lowest = 1e9;
  for (const char* value : {"10", "20", "40"}) {
    const nlohmann::json alone =
        test::runCliJson(with(with(with(kPorted, limits), grid),
                              {"--filter", std::string("highpass:butterworth:2:") + value}));
    if (!alone["best_f3_hz"].is_null())
      lowest = std::min(lowest, alone["best_f3_hz"].get<double>());
  }
  EXPECT_EQ(j["best_f3_hz"].get<double>(), lowest);
  auto exact = [](double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return std::string(text);
  };
  std::vector<std::string> check = {"check", "ported", "--fs", "30",   "--qts",
                                    ".35",   "--vas",  "70L",  "--re", "6",
                                    "--qes", ".4",     "--sd", "200",  "--volume"};
  check.push_back(exact(j["best_volume_ft3"].get<double>()));
  check.push_back("--tuning");
  check.push_back(exact(j["best_tuning_hz"].get<double>()));
  check.push_back("--filter");
  check.push_back("highpass:butterworth:2:" + exact(j["best_filter_value"].get<double>()));
  const test::CliResult r = test::runCli(with(check, limits));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The best box passes check's own reading of the same limits, and every box
// of the front passes the search's; no box of the front is beaten by a
// smaller one.
TEST(CommandLineSearch, TheBestBoxPassesCheckWithTheSameLimits) {
  const std::vector<std::string> limits = {"--xmax",          "5", "--pe",    "100",
                                           "--port-diameter", "3", "--power", "20",
                                           "--min-impedance", "5"};
  const nlohmann::json j = test::runCliJson(
      with(with(kPorted, limits), {"--max-volume", "60L", "--volumes", "30", "--tunings", "30"}));
  ASSERT_FALSE(j["best_f3_hz"].is_null()) << j.dump();
  EXPECT_LE(j["best_excursion_peak_mm"].get<double>(), 5);
  EXPECT_LE(j["best_port_speed_ms"].get<double>(), 17);
  const nlohmann::json& front = j["front"];
  for (size_t i = 1; i < front.size(); ++i) {
    EXPECT_GT(front[i]["volume_l"].get<double>(), front[i - 1]["volume_l"].get<double>());
    EXPECT_LT(front[i]["f3_hz"].get<double>(), front[i - 1]["f3_hz"].get<double>());
  }
  std::vector<std::string> check = {"check", "ported", "--fs", "30",   "--qts",
                                    ".35",   "--vas",  "70L",  "--re", "6",
                                    "--qes", ".4",     "--sd", "200",  "--volume"};
  check.push_back(std::to_string(j["best_volume_ft3"].get<double>()));
  check.push_back("--tuning");
  check.push_back(std::to_string(j["best_tuning_hz"].get<double>()));
  const test::CliResult r = test::runCli(with(check, limits));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Each radiator box is tuned by the mass added to each of its N radiators:
// Fb = (1/2 pi) sqrt(N Sp^2 rho c^2 / ((Mmp + m) Vb)), the radiator's own mass
// Mmp = 1 / (ws^2 Cms), Cms = Vas / (rho c^2 Sp^2). Of each volume the
// tunings above the one that needs no mass are not built.
TEST(CommandLineSearch, EachRadiatorBoxIsTunedByItsAddedMass) {
  const nlohmann::json j = test::runCliJson(with(
      kRadiator, {"--pr-count", "2", "--max-volume", "60L", "--volumes", "6", "--tunings", "8"}));
  const double rc2 = 1.18 * 345 * 345;
  const double sp = 330e-4;
  const double own = 1 / (std::pow(2 * std::numbers::pi * 25, 2) * 0.06 / (rc2 * sp * sp));
  long built = 0;
  for (int i = 0; i < 6; ++i) {
    const double vb = 0.006 * std::pow(10.0, i / 5.0);
    for (int k = 0; k < 8; ++k) built += 15 * std::pow(4.0, k / 7.0) <= 25 * std::sqrt(0.12 / vb);
  }
  EXPECT_EQ(j["boxes_tried"], built) << j.dump();
  EXPECT_EQ(j["boxes_unbuildable"], 48 - built);
  ASSERT_FALSE(j["front"].empty()) << j.dump();
  for (const nlohmann::json& box : j["front"]) {
    const double vb = box["volume_l"].get<double>() / 1000;
    const double mass = box["added_mass_g"].get<double>() / 1000;
    EXPECT_GE(mass, 0);
    const double fb = std::sqrt(2 * sp * sp * rc2 / ((own + mass) * vb)) / (2 * std::numbers::pi);
    EXPECT_NEAR(box["tuning_hz"].get<double>(), fb, fb * 1e-5) << box.dump();
  }
  EXPECT_FALSE(j["best_added_mass_g"].is_null());
}

// The best radiator box, built with the mass it reports, passes check's own
// reading of the same limits, its radiators' travel among them.
TEST(CommandLineSearch, TheBestRadiatorBoxPassesCheckWithTheSameLimits) {
  const std::vector<std::string> limits = {
      "--xmax", "5", "--pe", "100", "--pr-xmax", "4", "--power", "5", "--min-impedance", "5"};
  const nlohmann::json j = test::runCliJson(
      with(with(kRadiator, limits), {"--max-volume", "60L", "--volumes", "25", "--tunings", "25"}));
  ASSERT_FALSE(j["best_f3_hz"].is_null()) << j.dump();
  EXPECT_LE(j["best_radiator_excursion_peak_mm"].get<double>(), 4);
  std::vector<std::string> check = {"check", "radiator"};
  check.insert(check.end(), kRadiator.begin() + 2, kRadiator.end());
  char volume[32], mass[32];
  std::snprintf(volume, sizeof volume, "%.17g", j["best_volume_ft3"].get<double>());
  std::snprintf(mass, sizeof mass, "%.17g", j["best_added_mass_g"].get<double>());
  const test::CliResult r =
      test::runCli(with(with(check, {"--volume", volume, "--pr-mass", mass}), limits));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("radiator      "), std::string::npos) << r.out;
  // The table says the mass to build it with.
  const test::CliResult text = test::runCli(
      with(with(kRadiator, limits), {"--max-volume", "60L", "--volumes", "25", "--tunings", "25"}));
  EXPECT_NE(text.out.find("Mass g"), std::string::npos) << text.out;
}

using SearchPicture = test::InFreshDirectory;

TEST_F(SearchPicture, TheFrontIsDrawnAsF3AgainstVolume) {
  struct Case {
    std::vector<std::string> extra;
    std::string file, starts, holds;
  };
  const Case cases[] = {
      {{}, "front.svg", "<?xml", ">VOLUME<"},
      {{}, "front.png", "\x89PNG", ""},
      {{"--style", "print", "--metric"}, "front.pdf", "%PDF", ""},
  };
  for (const Case& c : cases) {
    const test::CliResult r = test::runCli(with(
        with(kPorted, {"--max-volume", "60L", "--volumes", "10", "--tunings", "10", "-o", c.file}),
        c.extra));
    EXPECT_EQ(r.status, 0) << r.err;
    // The table is written all the same.
    EXPECT_NE(r.out.find("The front of volume against F3"), std::string::npos) << r.out;
    std::ifstream in(c.file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(bytes.starts_with(c.starts)) << c.file;
    EXPECT_NE(bytes.find(c.holds), std::string::npos) << c.file;
  }
}

}  // namespace
}  // namespace sv
