#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/output.h"

namespace sv::cli {
namespace {

Output sample() {
  Output out;
  out.add("name", std::string("WOOFER, 12\""));
  out.add("volume_ft3", Figure(1.2990000000000002));
  out.add("f3_hz", Figure());
  out.addFlag("negative", false);
  out.text = {"Enclosure volume      =  1.299 cubic feet"};
  return out;
}

std::string written(const Output& output, Format format) {
  std::ostringstream s;
  write(output, format, s);
  return s.str();
}

TEST(CliOutput, JsonIsOneObjectWithEveryFigureUnroundedAndNullForAFailedOne) {
  const auto json = nlohmann::json::parse(written(sample(), Format::Json));
  EXPECT_EQ(json["name"], "WOOFER, 12\"");
  EXPECT_EQ(json["volume_ft3"].get<double>(), 1.2990000000000002);
  EXPECT_TRUE(json["f3_hz"].is_null());
  EXPECT_EQ(json["negative"], false);
}

TEST(CliOutput, JsonKeepsTheKeysInTheirOrderAndAddsTheTable) {
  Output out = sample();
  out.table = Table{"response", {"hz", "db"}, {{20.0, -16.0278}, {22.0, Figure()}}};
  const std::string text = written(out, Format::Json);
  EXPECT_LT(text.find("\"name\""), text.find("\"volume_ft3\""));
  const auto json = nlohmann::json::parse(text);
  ASSERT_EQ(json["response"].size(), 2u);
  EXPECT_EQ(json["response"][0]["hz"], 20.0);
  EXPECT_EQ(json["response"][0]["db"], -16.0278);
  EXPECT_TRUE(json["response"][1]["db"].is_null());
}

TEST(CliOutput, CsvIsAHeaderAndOneRowPerDesignWithTextQuoted) {
  EXPECT_EQ(written(sample(), Format::Csv),
            "name,volume_ft3,f3_hz,negative\n"
            "\"WOOFER, 12\"\"\",1.2990000000000002,,false\n");
}

TEST(CliOutput, CsvOfATableIsOneRowPerLine) {
  Output out = sample();
  out.table = Table{"response", {"hz", "db"}, {{20.0, -16.5}, {22.0, Figure()}}};
  EXPECT_EQ(written(out, Format::Csv), "hz,db\n20,-16.5\n22,\n");
}

TEST(CliOutput, TextIsTheLinesAsTheyStand) {
  EXPECT_EQ(written(sample(), Format::Text), "Enclosure volume      =  1.299 cubic feet\n");
}

TEST(CliOutput, AFigureNotComputedLeavesItsFieldBlank) {
  EXPECT_EQ(masked(" Alpha = +##.### x", Figure()), " Alpha =         x");
  EXPECT_EQ(masked(" Alpha = ##.###", 3.08), " Alpha =  3.080");
}

TEST(CliOutput, AnEnteredFigureIsWrittenAsTypedAndAComputedOneInFull) {
  Output out;
  out.addEntered("qts", static_cast<double>(0.35f));
  out.addEntered("volume_ft3", 0.8025016483481179);  // computed where an entry could stand
  out.add("alpha", static_cast<double>(0.35f));
  out.addEntered("f3_hz", Figure());
  EXPECT_EQ(written(out, Format::Csv),
            "qts,volume_ft3,alpha,f3_hz\n0.35,0.8025016483481179,0.3499999940395355,\n");
  EXPECT_EQ(nlohmann::json::parse(written(out, Format::Json))["qts"].dump(), "0.35");
}

TEST(CliOutput, ATableColumnWidensToItsWidestFigureAndTheOthersStayAligned) {
  std::vector<std::string> text;
  addColumns(text, {{"FREQ", "###"}, {"DB", "##.#"}}, {{20.0, 1.25}, {1000.0, -120.5}});
  EXPECT_EQ(text, (std::vector<std::string>{"FREQ      DB", "  20     1.3", "1000  -120.5"}));
}

// The JSON is written without building a document: it is the text a JSON
// library writes for the same values, indent and digits, single and in a batch.
TEST(CliOutput, JsonIsTheTextAJsonLibraryWritesForTheSameValues) {
  using Json = nlohmann::ordered_json;
  Output out = sample();
  out.add("tiny", Figure(1.5e-7));
  out.add("huge", Figure(2.5e17));
  out.add("whole", Figure(-40.0));
  out.table = Table{
      "response", {"hz", "db"}, {{20.0, -16.027800000000001}, {22.5, Figure()}, {1e-4, 0.1 + 0.2}}};
  Json expected = Json::object();
  expected["name"] = "WOOFER, 12\"";
  expected["volume_ft3"] = 1.2990000000000002;
  expected["f3_hz"] = nullptr;
  expected["negative"] = false;
  expected["tiny"] = 1.5e-7;
  expected["huge"] = 2.5e17;
  expected["whole"] = -40;
  expected["response"] =
      Json::array({Json{{"hz", 20}, {"db", -16.027800000000001}},
                   Json{{"hz", 22.5}, {"db", nullptr}}, Json{{"hz", 1e-4}, {"db", 0.1 + 0.2}}});
  EXPECT_EQ(written(out, Format::Json), expected.dump(2) + "\n");

  Output empty;
  empty.table = Table{"power", {"hz"}, {}};
  std::ostringstream batch;
  writeBatch({{"A.DRI", out}, {"B.DRI", empty}}, Format::Json, batch);
  Json a = Json{{"file", "A.DRI"}};
  a.update(expected);
  const Json array = Json::array({a, Json{{"file", "B.DRI"}, {"power", Json::array()}}});
  EXPECT_EQ(batch.str(), array.dump(2) + "\n");
  EXPECT_EQ(written(Output{}, Format::Json), "{}\n");
}

}  // namespace
}  // namespace sv::cli
