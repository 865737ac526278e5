#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_line_run.h"
#include "support/temp_dir.h"

// Text driver files (.wdr, SI units) on the command line: read wherever a
// driver file is, shown, converted both ways, listed by folder, and refused
// with the line and key named when they cannot be read.

namespace sv {
namespace {

using nlohmann::json;
using test::CliResult;
using test::runCli;

// A made-up 8-inch woofer, written as those files are: CR LF, SI units, 0 for
// what is not known, keys the model has no use for.
constexpr const char* kWoofer =
    "[Driver]\r\n"
    "Brand=Acme\r\n"
    "Model=W8 M\xC3\xBCller\r\n"
    "Comment=made up for the tests\r\n"
    "Qts=0.4\r\n"
    "Znom=8\r\n"
    "Fs=30\r\n"
    "Pe=100\r\n"
    "SPL=0\r\n"
    "Re=6\r\n"
    "Le=0.0005\r\n"
    "BL=0\r\n"
    "Xmax=0.005\r\n"
    "Cms=0\r\n"
    "Qms=3.5\r\n"
    "Qes=0.45\r\n"
    "Mms=0.03\r\n"
    "Sd=0.022\r\n"
    "Vas=0.070\r\n"
    "numVC=1\r\n"
    "Hc=0\r\n";

struct WdrFiles : test::InFreshDirectory {
  void SetUp() override {
    InFreshDirectory::SetUp();
    dir.write("woofer.wdr", kWoofer);
  }
};

// The text of one key's value as the JSON output writes it.
std::string jsonText(const std::string& out, const std::string& key) {
  const std::string start = "\"" + key + "\": ";
  const size_t at = out.find(start);
  if (at == std::string::npos) return "(no " + key + ")";
  const size_t from = at + start.size();
  return out.substr(from, out.find_first_of(",\n", from) - from);
}

TEST_F(WdrFiles, VasInCubicMetresIsTheDesignOfVasInLitres) {
  // 0.070 m^3 is 70 litres, 2.4720 cubic feet, as --vas 70L gives them.
  const CliResult file = runCli({"sealed", "--driver", "woofer.wdr", "--format", "json"});
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(jsonText(file.out, "vas_ft3").substr(0, 6), "2.4720");
  EXPECT_EQ(jsonText(file.out, "name"), "\"Acme W8 Müller\"");
  // From standard input as from the file.
  const CliResult piped =
      test::runCliWithInput({"sealed", "--driver", "-", "--format", "json"}, kWoofer);
  EXPECT_EQ(piped.out, file.out) << piped.err;
  struct Case {
    const char* cubic_metres;
    const char* litres;
  };
  for (const Case c : {Case{"0.070", "70L"}, Case{"0.0312", "31.2L"}, Case{"1.5e-3", "1.5L"}}) {
    // With a byte order mark, as some editors write the file.
    dir.write("v.wdr",
              std::string("\xEF\xBB\xBF[Driver]\nFs=30\nQts=0.4\nVas=") + c.cubic_metres + "\n");
    const CliResult a = runCli({"sealed", "--driver", "v.wdr", "--format", "json"});
    const CliResult b =
        runCli({"sealed", "--fs", "30", "--qts", "0.4", "--vas", c.litres, "--format", "json"});
    ASSERT_EQ(a.status, 0) << a.err;
    for (const char* key : {"vas_ft3", "vas_l", "volume_ft3", "f3_hz"}) {
      EXPECT_EQ(jsonText(a.out, key), jsonText(b.out, key)) << c.litres << " " << key;
    }
  }
}

TEST_F(WdrFiles, TheModelTakesTheFilesFiguresWhereNoOptionGivesThem) {
  const std::vector<std::string> tail = {"--from",   "10", "--to",     "1000",
                                         "--points", "7",  "--format", "csv"};
  std::vector<std::string> file = {"impedance", "sealed", "--driver", "woofer.wdr"};
  // The impedance does not depend on the cone's area, which impedance does not offer.
  std::vector<std::string> typed = {"impedance", "sealed", "--fs", "30",   "--qts",
                                    "0.4",       "--vas",  "70L",  "--re", "6",
                                    "--qes",     "0.45",   "--le", "0.5"};
  file.insert(file.end(), tail.begin(), tail.end());
  typed.insert(typed.end(), tail.begin(), tail.end());
  const CliResult a = runCli(file);
  const CliResult b = runCli(typed);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  // The same figures but for rounding: the file's cone area takes part in the
  // circuit's sums though not in the impedance they come to.
  auto cells = [](std::string text) {
    std::replace(text.begin(), text.end(), '\n', ',');
    return std::istringstream(text);
  };
  std::istringstream fromFile = cells(a.out), fromOptions = cells(b.out);
  std::string x, y;
  while (std::getline(fromFile, x, ',') && std::getline(fromOptions, y, ',')) {
    if (x.empty() || x.find_first_of("-0123456789") != 0) {
      EXPECT_EQ(x, y);
    } else {
      EXPECT_NEAR(std::stod(x), std::stod(y), 1e-12 * std::abs(std::stod(y))) << x << " " << y;
    }
  }
  EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'),
            std::count(b.out.begin(), b.out.end(), '\n'));
  // An option still wins over the file.
  std::vector<std::string> other = file;
  other.insert(other.begin() + 4, {"--re", "4"});
  EXPECT_NE(runCli(other).out, a.out);
}

TEST_F(WdrFiles, ThePowerTableTakesItsEntriesFromTheFile) {
  // Dd 0.1651 m is 6.5 inches; Xmax 3.175 mm one way is 0.25 inch peak to peak.
  dir.write("p.wdr",
            "[Driver]\nFs=30\nQts=0.4\nVas=0.07\nRe=6\nQes=0.45\nDd=0.1651\nXmax=0.003175\n"
            "Pe=100\n");
  const CliResult file = runCli({"power", "ported", "--driver", "p.wdr", "--format", "json"});
  const CliResult typed = runCli(
      {"power",           "ported", "--fs",        "30",  "--qts",       "0.4", "--vas", "70L",
       "--cone-diameter", "6.5",    "--excursion", ".25", "--max-power", "100", "--re",  "6",
       "--qes",           ".45",    "--format",    "json"});
  ASSERT_EQ(file.status, 0) << file.err;
  ASSERT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(file.out.substr(file.out.find("\"cone_diameter_in\"")),
            typed.out.substr(typed.out.find("\"cone_diameter_in\"")));
}

TEST_F(WdrFiles, ReadWriteReadGivesTheSameParameters) {
  ASSERT_EQ(runCli({"driver", "convert", "woofer.wdr", "copy.wdr"}).status, 0);
  const json first = test::runCliJson({"driver", "show", "woofer.wdr"});
  const json again = test::runCliJson({"driver", "show", "copy.wdr"});
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, again);
  EXPECT_EQ(first["vas_l"], 70);
  EXPECT_EQ(first["le_mh"], 0.5);
  EXPECT_EQ(first["sd_cm2"], 220);
  EXPECT_EQ(first["znom_ohm"], 8);
  EXPECT_EQ(first["bl_tm"], 8.6832150547);  // sqrt(2 pi 30 * 0.03 * 6 / 0.45), 12 digits
  EXPECT_EQ(first["derived"],
            "bl_tm,cms_mm_per_n,rms_kg_per_s,dd_cm,vd_cm3,spl_db,eta0_pct,ebp_hz");
  // The text form: each figure with its unit, those derived marked.
  const CliResult text = runCli({"driver", "show", "woofer.wdr"});
  for (const char* line :
       {"Name    Acme W8 Müller\n", "Qts   0.4               total Q at Fs\n",
        "Vas   70          L     equivalent volume of the suspension\n",
        "Bl    8.68322     T*m   force factor                          derived\n",
        "SPL   88.1561     dB    sensitivity, 1 W at 1 m               derived\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  }
  // The copy says what the file said, in the same SI figures.
  const std::string copy = dir.read("copy.wdr");
  for (const char* line : {"[Driver]\r\n", "Model=W8 M\xC3\xBCller\r\n", "Vas=0.07\r\n",
                           "Le=0.0005\r\n", "Xmax=0.005\r\n", "BL=0\r\n"}) {
    EXPECT_NE(copy.find(line), std::string::npos) << line;
  }
}

TEST_F(WdrFiles, ADriFileKeepsTheNameFsQtsAndVasAndTellsWhatItLeavesOut) {
  const CliResult r = runCli({"driver", "convert", "woofer.wdr", "WOOFER.DRI"});
  ASSERT_EQ(r.status, 0) << r.err;
  // As the save screen writes one: CR LF, the name in code page 437 (u-umlaut
  // is 0x81), each figure in single precision with 16 digits.
  EXPECT_EQ(dir.read("WOOFER.DRI"),
            "Acme W8 M\x81ller\r\n 30 \r\n .4000000059604645 \r\n 2.472026348114014 \r\n");
  EXPECT_EQ(r.err,
            "sonavent: WOOFER.DRI: a .DRI holds the name, Fs, Qts and Vas; left out: Qes 0.45, "
            "Qms 3.5, Re 6 ohm, Le 0.5 mH, Mms 30 g, Sd 220 cm^2, Xmax 5 mm, Pe 100 W, Znom 8 "
            "ohm\n");
  // And back: the .DRI's figures as it was read, in SI.
  ASSERT_EQ(runCli({"driver", "convert", "WOOFER.DRI", "back.wdr"}).status, 0);
  const std::string back = dir.read("back.wdr");
  for (const char* line :
       {"Model=Acme W8 Müller\r\n", "Fs=30\r\n", "Qts=0.4\r\n", "Vas=0.07\r\n", "Qes=0\r\n"}) {
    EXPECT_NE(back.find(line), std::string::npos) << line << back;
  }
}

TEST_F(WdrFiles, ASetThatContradictsItselfIsToldAndKept) {
  std::string bad = kWoofer;
  bad.replace(bad.find("Qts=0.4"), 7, "Qts=0.43");
  dir.write("bad.txt", bad);  // told by its content, whatever its name
  const CliResult r = runCli({"sealed", "--driver", "bad.txt", "--format", "json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "sonavent: bad.txt: warning: Qts 0.43 is not Qes*Qms/(Qes+Qms) = 0.3987 (Qes 0.45, "
            "Qms 3.5)\n");
  EXPECT_EQ(jsonText(r.out, "qts"), "0.43");
  // A driver of several designs is told about once.
  const CliResult plot = runCli(
      {"plot", "--driver", "bad.txt", "--design", "sealed", "--design", "ported", "-o", "two.svg"});
  EXPECT_EQ(plot.status, 0) << plot.err;
  EXPECT_EQ(plot.err, r.err);
  const CliResult shown = runCli({"driver", "show", "bad.txt"});
  EXPECT_NE(shown.out.find("warning: Qts 0.43 is not"), std::string::npos) << shown.out;
}

TEST_F(WdrFiles, ABadFileIsRefusedWithItsLineAndKey) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // the whole of standard error
  };
  const std::string head = "[Driver]\nFs=30\n";
  const Case cases[] = {
      {"no section", "Fs=30\nQts=0.4\nVas=0.07\n",
       "sonavent: x.wdr: line 1 (Fs): outside any section (the figures belong under [Driver])\n"
       "sonavent: x.wdr: line 2 (Qts): outside any section (the figures belong under [Driver])\n"
       "sonavent: x.wdr: line 3 (Vas): outside any section (the figures belong under [Driver])\n"},
      {"another section", "[Box]\nVb=0.05\n",
       "sonavent: x.wdr: line 1: no [Driver] section (it has [Box])\n"},
      {"unknown unit", head + "Qts=0.4\nVas=70L\n",
       "sonavent: x.wdr: line 4 (Vas): unknown unit \"L\" (the format's figures are plain "
       "numbers in m^3)\n"},
      {"text in a number", head + "Qts=low\nVas=0.07\n",
       "sonavent: x.wdr: line 3 (Qts): \"low\" is not a number\n"},
      {"decimal comma", head + "Qts=0,4\nVas=0.07\n",
       "sonavent: x.wdr: line 3 (Qts): \"0,4\" is not a number (a decimal comma: the format "
       "takes a point)\n"},
      {"negative Fs", "[Driver]\nFs=-30\nQts=0.4\nVas=0.07\n",
       "sonavent: x.wdr: line 2 (Fs): -30 is below 0\n"},
      {"a key twice", head + "Qts=0.4\nFs=31\nVas=0.07\n",
       "sonavent: x.wdr: line 4 (Fs): given again (first on line 2)\n"},
      {"no key", head + "Qts 0.4\nVas=0.07\n",
       "sonavent: x.wdr: line 3: neither a [section] nor a Key=value line\n"},
      {"out of the screens' range", "[Driver]\nFs=3000\nQts=0.4\nVas=0.07\n",
       "sonavent: x.wdr: line 2 (Fs): Fs 3000 Hz is out of range (1 to 999 hertz)\n"},
      {"no Qts nor what gives it", head + "Vas=0.07\nQes=0.5\n",
       "sonavent: x.wdr: no Qts, and none follows from the file's figures\n"},
      {"huge", head + "Qts=0.4\nVas=0.07\n" + std::string(70000, ';') + "\n",
       "sonavent: x.wdr: line 5: the file goes on past 64 KiB, longer than any driver file\n"},
  };
  for (const Case& c : cases) {
    dir.write("x.wdr", c.bytes);
    const CliResult r = runCli({"sealed", "--driver", "x.wdr"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.message) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
}

TEST(DriversCommand, ListsAFolderWithTheBoxEachSuitsSortedByAColumn) {
  test::TempDir dir;
  // EBP = Fs/Qes: 30/0.8 = 37.5 sealed, 30/0.45 = 66.7 either, 40/0.3 = 133 vented.
  dir.write("a.wdr", "[Driver]\nModel=Sealed one\nFs=30\nQes=0.8\nQms=4\nVas=0.05\n");
  dir.write("b.WDR", "[Driver]\nModel=Either one\nFs=30\nQes=0.45\nQms=3.5\nVas=0.07\n");
  dir.write("c.dri", "Vented one\r\n40\r\n0.28\r\n2\r\n");
  dir.write("d.wdr", "[Driver]\nModel=Vented two\nFs=40\nQes=0.3\nQms=6\nVas=0.03\n");
  dir.write("notes.txt", "not a driver");
  const json rows = test::runCliJson({"drivers", dir.dir(), "--sort", "ebp"});
  ASSERT_EQ(rows.size(), 4U);
  const char* names[] = {"Sealed one", "Either one", "Vented two", "Vented one"};
  const char* boxes[] = {"sealed", "either", "vented", ""};  // a .DRI has no Qes
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i]["name"], names[i]) << i;
    EXPECT_EQ(rows[i]["box"], boxes[i]) << i;
  }
  EXPECT_EQ(rows[0]["ebp_hz"], 37.5);
  EXPECT_EQ(rows[2]["vas_l"], 30);
  EXPECT_EQ(rows[3]["ebp_hz"], nullptr);

  // A file that cannot be read is told; the others are listed all the same.
  dir.write("e.wdr", "[Driver]\nFs=thirty\n");
  const CliResult r = runCli({"drivers", dir.dir(), "--sort", "fs", "--format", "csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("e.wdr: line 2 (Fs): \"thirty\" is not a number"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "file,name,fs_hz,qts,vas_ft3,vas_l,qes,ebp_hz,sensitivity_db,box");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);

  EXPECT_EQ(runCli({"drivers", dir.dir(), "--sort", "colour"}).status, 2);
}

}  // namespace
}  // namespace sv
