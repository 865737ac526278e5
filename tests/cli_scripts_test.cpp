#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_line_run.h"
#include "support/temp_dir.h"

// The command line as a script reads it: names in UTF-8 whatever the file's
// code page, numbers as they were typed, plain text without the masks' marks.

namespace sv {
namespace {

using nlohmann::json;
using test::CliResult;
using test::runCli;
using test::runCliWithInput;
using namespace std::string_literals;

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The text of one key's value as the JSON output writes it: `"qts": 0.35` gives "0.35".
std::string jsonText(const std::string& out, const std::string& key) {
  const std::string start = "\"" + key + "\": ";
  const size_t at = out.find(start);
  if (at == std::string::npos) return "(no " + key + ")";
  const size_t from = at + start.size();
  const size_t end = out.find_first_of(",\n", from);
  return out.substr(from, end - from);
}

// "Müller 12" as the save screen writes it: ü is byte 0x81 of code page 437.
constexpr const char* kMuellerFile = "M\x81ller 12\r\n 30 \r\n .35 \r\n 2.5 \r\n";

struct OldNames : test::InFreshDirectory {
  void SetUp() override {
    InFreshDirectory::SetUp();
    dir.write("MUELLER.DRI", kMuellerFile);
  }
};

TEST_F(OldNames, ANameInTheCodePageIsUtf8InEveryForm) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // a line of standard output
  };
  const std::vector<std::string> file = {"--driver", "MUELLER.DRI"};
  const Case cases[] = {
      {with({"sealed"}, file), "Driver name           = Müller 12"},
      {with({"ported"}, with(file, {"--format", "json"})), "  \"name\": \"Müller 12\","},
      {with({"ported"}, with(file, {"--format", "csv"})), "Müller 12,optimal ported,30,0.35,2.5,"},
      {with({"response", "sealed"}, file), "Driver name           = Müller 12"},
      {with({"power", "ported"},
            with(file, {"--cone-diameter", "6.5", "--excursion", ".25", "--max-power", "100",
                        "--re", "6", "--qes", ".45", "--format", "json"})),
       "  \"name\": \"Müller 12\","},
      // A name given in UTF-8 reads the same.
      {{"sealed", "--fs", "30", "--qts", ".35", "--vas", "2.5", "--name", "Müller 12"},
       "Driver name           = Müller 12"},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.expected << "\n" << r.out;
  }
}

TEST_F(OldNames, ANameThatIsNoUtf8DoesNotEndTheJson) {
  const CliResult r =
      runCli({"params", "--name", "\x81x", "--re", "6", "--fs", "25", "--impedance-at-fs", "54",
              "--lower-frequency", "20", "--upper-frequency", "31.25", "--test-box-volume", "1",
              "--box-resonance", "40", "--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(json::parse(r.out)["name"], "\xEF\xBF\xBDx");  // U+FFFD for the stray byte
}

TEST_F(OldNames, ThePicturesDrawTheNameAsItsCharacters) {
  struct Case {
    std::vector<std::string> args;
    std::string drawn;  // a word of the SVG, each its own text element
  };
  const Case cases[] = {
      {{"plot", "sealed", "--driver", "MUELLER.DRI", "-o", "a.svg"}, ">Müller<"},
      {{"plot", "sealed", "--fs", "30", "--qts", ".35", "--vas", "2.5", "--name", "Müller 12", "-o",
        "a.svg"},
       ">Müller<"},
      // The legend of designs compared.
      {{"plot", "--driver", "MUELLER.DRI", "--design", "sealed --qtc .707", "--design", "ported",
        "-o", "a.svg"},
       ">Müller<"},
      {{"plot", "--driver", "MUELLER.DRI", "--name", "Ω 12", "--design", "ported", "--from", "10",
        "-o", "a.svg"},
       ">Ω<"},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(dir.read("a.svg").find(c.drawn), std::string::npos) << c.drawn;
  }
  // The pixels: the file's name and the same name typed in UTF-8 draw the same
  // picture, and another name another.
  auto png = [&](std::vector<std::string> name) {
    EXPECT_EQ(
        runCli(with({"plot", "sealed", "--driver", "MUELLER.DRI", "-o", "a.png"}, name)).status, 0);
    return dir.read("a.png");
  };
  // The print style draws its text as glyphs: the name in the code page draws
  // every glyph that another name of as many letters does (a byte that is no
  // UTF-8 stopped all its text).
  auto glyphs = [&](const std::string& name) {
    EXPECT_EQ(runCli({"plot", "--style", "print", "--driver", "MUELLER.DRI", "--name", name,
                      "--design", "sealed --qtc .707", "--design", "ported", "-o", "p.svg"})
                  .status,
              0);
    const std::string svg = dir.read("p.svg");
    size_t count = 0;
    for (size_t at = svg.find("<use"); at != std::string::npos; at = svg.find("<use", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_GT(glyphs("Müller 12"), 100u);
  EXPECT_EQ(glyphs("Müller 12"), glyphs("Mxller 12"));
  const std::string from_file = png({});
  EXPECT_EQ(png({"--name", "Müller 12"}), from_file);
  EXPECT_NE(png({"--name", "Mxller 12"}), from_file);
}

// Echoed entries and file values as typed; computed figures in full.
TEST_F(OldNames, NumbersComeOutAsTheyWereTyped) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  const std::vector<std::string> driver = {"--fs", "30", "--qts", ".35", "--vas", "70L"};
  const std::vector<std::string> entries = {"--cone-diameter", "6.5", "--excursion", ".25",
                                            "--max-power",     "100", "--re",        "6.3",
                                            "--qes",           ".45", "--power",     "12.5"};
  const Case cases[] = {
      {with({"sealed"}, with(driver, {"--qtc", ".707"})),
       {{"qts", "0.35"},
        {"vas_l", "70"},
        {"vas_ft3", "2.4720263"},
        {"qtc", "0.707"},
        {"fs_hz", "30"},
        // Computed: every digit of the double.
        {"volume_ft3", "0.8025016483481179"},
        {"f3_hz", "60.60915508722267"}}},
      {with({"sealed"}, with(driver, {"--volume", "22.5L"})),
       {{"volume_l", "22.5"}, {"volume_ft3", "0.79457986"}}},
      // The offered Qtc of an empty entry.
      {with({"sealed"}, driver), {{"qtc", "0.9"}}},
      {with({"ported"}, with(driver, {"--volume", "1.56"})),
       {{"volume_ft3", "1.56"}, {"volume_l", "44.17428"}, {"vas_l", "70"}}},
      {with({"ported"}, with(driver, {"--volume", "1.56", "--tuning", "31.7"})),
       {{"tuning_hz", "31.7"}}},
      {with({"power", "sealed"}, with(driver, entries)),
       {{"excursion_limit_in", "0.25"},
        {"power_rating_w", "100"},
        {"re_ohm", "6.3"},
        {"qes", "0.45"},
        {"power_w", "12.5"}}},
      {{"vent", "--tube-diameter", "5cm", "--tuning", "31.7", "--volume", "1.56"},
       {{"tube_diameter_cm", "5"},
        {"tube_diameter_in", "1.968504"},
        {"tuning_hz", "31.7"},
        {"volume_ft3", "1.56"},
        {"vent_length_in", "3.7920674091379114"}}},
      // Typed in inches: the centimetres converted, to single precision's digits.
      {{"vent", "--tube-diameter", "2.1", "--tuning", "30", "--volume", "56.6L"},
       {{"tube_diameter_in", "2.1"}, {"tube_diameter_cm", "5.3339998"}, {"volume_l", "56.6"}}},
      {{"params", "--re", "6.3", "--fs", "25.1", "--impedance-at-fs", "54.2", "--lower-frequency",
        "20.3", "--upper-frequency", "31.1", "--test-box-volume", "1.1", "--box-resonance", "40.2"},
       {{"re_ohm", "6.3"}, {"impedance_at_fs_ohm", "54.2"}, {"test_box_volume_ft3", "1.1"}}},
      {{"align", "--fs", "30", "--qts", ".4", "--vas", "3"}, {{"qts", "0.4"}, {"ql", "7"}}},
      {with({"impedance", "ported"}, with(driver, {"--re", "6.3", "--qes", ".45"})),
       {{"re_ohm", "6.3"}, {"qes", "0.45"}, {"qts", "0.35"}}},
      {{"crossover", "--ways", "2", "--woofer-impedance", "6.4", "--tweeter-impedance", "7.2",
        "--woofer-crossover", "2500"},
       {{"woofer_impedance_ohm", "6.4"}, {"tweeter_impedance_ohm", "7.2"}}},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(with(c.args, {"--format", "json"}));
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& [key, text] : c.keys) EXPECT_EQ(jsonText(r.out, key), text) << key;
  }
  // A file's values the same, and the CSV the same as the JSON.
  const CliResult csv = runCli({"sealed", "--driver", "MUELLER.DRI", "--format", "csv"});
  EXPECT_NE(csv.out.find("\nMüller 12,sealed,30,0.35,2.5,70.792114,"), std::string::npos)
      << csv.out;
}

// The lines of the text form as plain text writes the screens' rows.
TEST(PlainText, NoOverflowMarkNoMinusZeroAndALeadingZero) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // a whole line of standard output
  };
  const std::vector<std::string> large = {"--fs", "30", "--qts", ".35", "--vas", "999"};
  const Case cases[] = {
      {{"convert", "2l"}, " 2 liters = 0.0706 cubic feet"},
      {{"convert", "0.5F"}, " 0.5 cubic feet = 14.1584 liters"},
      // Fields widen to the value.
      {{"box", "--volume", "100000"}, "Enclosure volume= 110000.00 cubic feet"},
      {{"box", "--volume", "100000"}, "Height =930.30 inches"},
      {with({"sealed"}, with(large, {"--qtc", ".36"})),
       "Enclosure volume      =  17236.232 cubic feet"},
      {with({"ported"}, with(large, {"--metric"})), "Vas                   = 28288.529 liters"},
      {{"params", "--re", "6", "--fs", "25", "--impedance-at-fs", "540", "--lower-frequency", "24",
        "--upper-frequency", "26", "--test-box-volume", "1", "--box-resonance", "40"},
       "Qms (mechanical)      = 118.5854"},
      // A level that rounds to zero has no sign.
      {{"response", "sealed", "--fs", "30", "--qts", ".35", "--vas", "2.5", "--qtc", ".707",
        "--from", "10", "--to", "1000", "--points", "3"},
       " 1000.00           0.00"},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(("\n" + r.out).find("\n" + c.line + "\n"), std::string::npos) << c.line << "\n"
                                                                            << r.out;
    EXPECT_EQ(r.out.find('%'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("-0.00"), std::string::npos) << r.out;
  }
}

// With --metric each row has its point where the row in cubic feet has it.
TEST(PlainText, MetricRowsAlignAsTheRowsInCubicFeet) {
  const std::vector<std::vector<std::string>> commands = {
      {"ported", "--fs", "30", "--qts", ".35", "--vas", "70L"},
      {"sealed", "--fs", "30", "--qts", ".35", "--vas", "200L", "--qtc", ".707"},
      {"params", "--re", "6", "--fs", "25", "--impedance-at-fs", "54", "--lower-frequency", "20",
       "--upper-frequency", "31.25", "--test-box-volume", "3", "--box-resonance", "40"},
  };
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(text.substr(start, end - start));
    }
    return out;
  };
  for (const std::vector<std::string>& args : commands) {
    const std::vector<std::string> feet = lines(runCli(args).out);
    const std::vector<std::string> metric = lines(runCli(with(args, {"--metric"})).out);
    ASSERT_EQ(metric.size(), feet.size());
    int litre_rows = 0;
    for (size_t i = 0; i < feet.size(); ++i) {
      if (metric[i].find("liters") == std::string::npos) continue;
      ++litre_rows;
      EXPECT_EQ(metric[i].find('.'), feet[i].find('.')) << metric[i] << "\n" << feet[i];
    }
    EXPECT_GT(litre_rows, 0) << args[0];
  }
}

// Each driver file that is none, or not one to use, told in words naming the
// file (and the field), with the program's code where it has one; status 1.
TEST_F(OldNames, AFileErrorSaysWhatHappenedAndNamesTheFile) {
  struct Case {
    const char* file;
    std::optional<std::string> bytes;  // none: made otherwise, or not there
    std::string err;
  };
  ASSERT_EQ(::mkdir("FOLDER.DRI", 0755), 0);
  ASSERT_EQ(::mkfifo("FIFO.DRI", 0644), 0);
  const Case cases[] = {
      {"MISSING.DRI", std::nullopt,
       "MISSING.DRI: no such file [AN ERROR HAS OCCURRED- THE ERROR CODE= 53 DATA FILE(S) NOT "
       "FOUND]"},
      {"FOLDER.DRI", std::nullopt,
       "FOLDER.DRI: a directory, not a file [AN ERROR HAS OCCURRED- THE ERROR CODE= 75]"},
      {"FIFO.DRI", std::nullopt,
       "FIFO.DRI: a FIFO, not a file [AN ERROR HAS OCCURRED- THE ERROR CODE= 75]"},
      {"no/such/dir/A.DRI", std::nullopt,
       "no/such/dir/A.DRI: no such directory [AN ERROR HAS OCCURRED- THE ERROR CODE= 76]"},
      {"EMPTY.DRI", "",
       "EMPTY.DRI: an empty file, not a driver file [AN ERROR HAS OCCURRED- THE ERROR CODE= 62]"},
      {"PNG.DRI", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "PNG.DRI: binary data, not a driver file"},
      {"SHORT.DRI", "WOOFER\n 25\n",
       "SHORT.DRI: not a driver file: it ends after line 2 (a driver file has four lines: name, "
       "Fs, "
       "Qts, Vas) [AN ERROR HAS OCCURRED- THE ERROR CODE= 62]"},
      // Every field beyond its prompt's range, one line each.
      {"RANGE.DRI", "WOOFER\r\n -36.5 \r\n .35 \r\n 4000 \r\n",
       "RANGE.DRI: line 2 (Fs): -36.5 is out of range (1 to 999 hertz)\n"
       "sonavent: RANGE.DRI: line 4 (Vas): 4000 is out of range (0.01 to 999 cubic feet, or litres "
       "with L)"},
      {"HIGH.DRI", "WOOFER\r\n 3000 \r\n .35 \r\n 4 \r\n",
       "HIGH.DRI: line 2 (Fs): 3000 is out of range (1 to 999 hertz)"},
      // Letters read as 0 are told as what they are, with every other bad field.
      {"WORDS.DRI", "WOOFER\nabc\n-3\nzz\n",
       "WORDS.DRI: line 2 (Fs): \"abc\" is not a number (1 to 999 hertz)\n"
       "sonavent: WORDS.DRI: line 3 (Qts): -3 is out of range (0.01 to 999)\n"
       "sonavent: WORDS.DRI: line 4 (Vas): \"zz\" is not a number (0.01 to 999 cubic feet, or "
       "litres with L)"},
  };
  for (const Case& c : cases) {
    if (c.bytes) dir.write(c.file, *c.bytes);
    const CliResult r = runCli({"ported", "--driver", c.file, "--format", "json"});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_EQ(r.err, "sonavent: " + c.err + "\n") << c.file;
  }
  // A value out of range that an option replaces is no matter.
  EXPECT_EQ(runCli({"ported", "--driver", "HIGH.DRI", "--fs", "30"}).status, 0);
}

TEST_F(OldNames, AFileWithLfLineEndsReadsAsOneWithCrLf) {
  dir.write("CRLF.DRI", "WOOFER 12\r\n 25 \r\n .35 \r\n 4 \r\n");
  dir.write("LF.DRI", "WOOFER 12\n 25 \n .35 \n 4 \n");
  const CliResult crlf = runCli({"sealed", "--driver", "CRLF.DRI", "--format", "json"});
  const CliResult lf = runCli({"sealed", "--driver", "LF.DRI", "--format", "json"});
  EXPECT_EQ(lf.status, 0) << lf.err;
  EXPECT_EQ(lf.out, crlf.out);
  EXPECT_EQ(json::parse(lf.out)["name"], "WOOFER 12");
}

// The parser's refusals in words of our own: status 2, one line naming the option.
TEST(OwnMessages, ARefusalNamesTheOptionListsTheChoicesAndGuessesAMisspelling) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<std::string> driver = {"--fs", "30", "--qts", ".3", "--vas", "2"};
  const Case cases[] = {
      {with({"sealed", "--fs", "40"}, driver), "--fs: given more than once (give it once)"},
      {with({"sealed"}, with(driver, {"first", "second", "third"})),
       "sealed: \"first second third\" is neither an option nor the value of one (sonavent "
       "sealed --help lists the options)"},
      {{"power"},
       "power: which one? power sealed ..., power ported ..., power radiator ..., power "
       "bandpass4 ... or power bandpass6 ... (sonavent power --help)"},
      {with({"power", "sealed", "ported"}, driver),
       "power: one of sealed, ported, radiator, bandpass4 or bandpass6, not sealed and ported"},
      {with({"sealed", "--qst", ".3"}, driver),
       "sealed: unknown option --qst (did you mean --qts?); sonavent sealed --help lists the "
       "options"},
      {{"seald"},
       "unknown command seald (did you mean sealed?); sonavent --help lists the commands"},
      {with({"sealed", "--format", "jsn"}, driver),
       "--format: \"jsn\" is not one of text, json or csv (did you mean json?)"},
      {with({"sealed", "--qtc", ".7", "--volume", "2"}, driver),
       "--qtc: cannot be used with --volume (give one of them)"},
      {with({"ported", "--tuning", "30"}, driver), "--tuning: needs --volume"},
      // A value that begins with "-" is the option's value.
      {{"sealed", "--fs", "-inf", "--qts", ".3", "--vas", "2"},
       "--fs: \"-inf\" is not a number (1 to 999 hertz)"},
      {with({"response", "sealed", "--from", "-5"}, driver),
       "--from: \"-5\" is out of range (1 to 20000 hertz)"},
      // The midrange's band is checked before any step fails on it.
      {{"crossover", "--ways", "3", "--woofer-impedance", "8", "--tweeter-impedance", "8",
        "--midrange-impedance", "8", "--woofer-crossover", "3000", "--tweeter-crossover", "4000"},
       "--tweeter-crossover 4000: must be more than twice --woofer-crossover (3000 hertz), or "
       "the midrange has no band"},
      {with({"plot", "sealed"}, with(driver, {"--design", "ported", "-o", "x.svg"})),
       "--design \"ported\": --qts: no value given (0.01 to 999); the driver options after "
       "\"sealed\" belong to that design alone: give them before it to share them"},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sonavent: " + c.err + "\n");
  }
}

TEST(OwnMessages, AWholeNumberInAnyFormAndAnEmptyNameAreTakenAsMeant) {
  const std::vector<std::string> driver = {"--fs", "30", "--qts", ".3", "--vas", "2"};
  const CliResult points =
      runCli(with({"response", "sealed", "--points", "1e2", "--format", "json"}, driver));
  EXPECT_EQ(points.status, 0) << points.err;
  EXPECT_EQ(json::parse(points.out)["response"].size(), 100u);
  const CliResult name = runCli(with({"sealed", "--name=", "--format", "json"}, driver));
  EXPECT_EQ(name.status, 0) << name.err;
  EXPECT_EQ(json::parse(name.out)["name"], "");
}

// The help of a design word names its command's options, which may follow it.
TEST(OwnMessages, TheHelpOfADesignWordNamesTheOptionsOfItsCommand) {
  for (const char* command : {"power", "response"}) {
    const CliResult r = runCli({command, "sealed", "--help"});
    EXPECT_EQ(r.status, 0);
    const size_t footer = r.out.find(std::string("The options of ") + command);
    ASSERT_NE(footer, std::string::npos) << r.out;
    const std::string text = r.out.substr(footer);
    EXPECT_NE(text.find("--from"), std::string::npos) << text;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
  }
  EXPECT_NE(runCli({"power", "sealed", "--help"}).out.find(" --power,"), std::string::npos);
}

// The commands that a help lists under "Subcommands:", each as its words.
std::vector<std::string> listedCommands(const std::string& help) {
  std::vector<std::string> names;
  const size_t at = help.find("\nSubcommands:\n");
  if (at == std::string::npos) return names;
  size_t start = at + 14;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = help.substr(start, end - start);
    if (line.empty()) break;
    if (line.starts_with("  ") && line[2] != ' ')
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

// Every help, the program's and each command's down to the design words,
// fits an 80-column terminal; the options' relations read as sentences.
TEST(OwnMessages, EveryHelpFitsEightyColumns) {
  std::vector<std::vector<std::string>> commands = {{}};
  for (size_t i = 0; i < commands.size(); ++i) {
    const CliResult r = runCli(with(commands[i], {"--help"}));
    std::string path;
    for (const std::string& word : commands[i]) path += " " + word;
    EXPECT_EQ(r.status, 0) << path;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 80u) << "sonavent" << path
                                  << " --help: " << r.out.substr(start, end - start);
    }
    for (const std::string& sub : listedCommands(r.out))
      commands.push_back(with(commands[i], {sub}));
  }
  // The walk reached the design words of the commands that take them.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"power", "sealed"}, {"plot", "ported"}, {"crossover"}}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command[0];
  }
  struct Case {
    std::vector<std::string> command;
    std::string sentence;
  };
  const Case cases[] = {
      {{"sealed"}, "(default 0.9). Cannot be used with --volume."},
      {{"ported"}, "(1 to 999 hertz). Needs --volume."},
  };
  for (const Case& c : cases) {
    std::string help = runCli(with(c.command, {"--help"})).out;
    // The sentence as one line, however it was wrapped.
    std::string joined;
    for (size_t i = 0; i < help.size(); ++i) {
      if (help[i] == '\n') {
        while (i + 1 < help.size() && help[i + 1] == ' ') ++i;
        joined += ' ';
      } else {
        joined += help[i];
      }
    }
    EXPECT_NE(joined.find(c.sentence), std::string::npos) << c.command[0] << ": " << help;
    EXPECT_EQ(help.find("Excludes:"), std::string::npos) << help;
    EXPECT_EQ(help.find("Needs:"), std::string::npos) << help;
  }
}

// Whether the help of a command names an option, as a word of its own.
bool helpNames(const std::vector<std::string>& command, const std::string& option) {
  std::istringstream help(runCli(with(command, {"--help"})).out);
  for (std::string word; help >> word;) {
    while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.pop_back();
    if (word == option) return true;
  }
  return false;
}

// An option that would change nothing a command computes is not offered: it
// is an unknown option there, missing from the help; one that changes only
// another mode of the command is refused in this one.
TEST(OwnMessages, AnOptionThatWouldChangeNothingIsNotOffered) {
  const std::vector<std::string> driver = {"--fs", "30", "--qts", ".4", "--vas", "3"};
  const std::vector<std::string> model = with(driver, {"--re", "6", "--qes", ".45"});
  const std::vector<std::string> entries =
      with(model, {"--cone-diameter", "8", "--excursion", ".3", "--max-power", "100"});
  const std::vector<std::string> crossover = {
      "--ways", "2", "--woofer-impedance", "8", "--tweeter-impedance", "8", "--woofer-crossover",
      "2000"};
  struct Unknown {
    std::vector<std::string> command;
    std::vector<std::string> args;
    std::string option;
    std::string near = "";  // the "did you mean" of the message
  };
  const Unknown unknown[] = {
      // The impedance does not depend on the cone's area, the limits, the port's size or the drive.
      {{"impedance", "sealed"}, model, "--cone-diameter"},
      {{"impedance", "sealed"}, model, "--sd"},
      {{"impedance", "sealed"}, model, "--xmax"},
      {{"impedance", "sealed"}, model, "--pe", "--re"},
      {{"impedance", "ported"}, model, "--port-diameter"},
      {{"impedance", "ported"}, model, "--ports", "--points"},
      {{"impedance", "ported"}, model, "--port-speed"},
      {{"impedance", "ported"}, model, "--voltage"},
      // check drives at its required --power.
      {{"check", "ported"}, with(model, {"--power", "10"}), "--voltage"},
      // plot draws no limit of the port's air speed.
      {{"plot", "ported"}, with(model, {"-o", "x.svg"}), "--port-speed"},
      // No figure with another unit, or no driver's name in the result.
      {{"convert"}, {"10L"}, "--metric"},
      {{"crossover"}, crossover, "--metric"},
      {{"align"}, {"--qts", ".4"}, "--name"},
  };
  for (const Unknown& c : unknown) {
    std::string path;
    for (const std::string& word : c.command) path += (path.empty() ? "" : " ") + word;
    const CliResult r = runCli(with(with(c.command, c.args), {c.option, "5"}));
    EXPECT_EQ(r.status, 2) << path << " " << c.option;
    EXPECT_EQ(r.err, "sonavent: " + path + ": unknown option " + c.option +
                         (c.near.empty() ? "" : " (did you mean " + c.near + "?)") + "; sonavent " +
                         path + " --help lists the options\n");
    // Neither the command's help nor its design word's lists it.
    EXPECT_FALSE(helpNames(c.command, c.option)) << path << " " << c.option;
    EXPECT_FALSE(helpNames({c.command[0]}, c.option)) << path << " " << c.option;
  }
  // Still offered where it changes something.
  EXPECT_TRUE(helpNames({"response"}, "--sd"));
  EXPECT_TRUE(helpNames({"check", "ported"}, "--port-speed"));
  EXPECT_TRUE(helpNames({"sealed"}, "--metric"));

  struct Refused {
    std::vector<std::string> args;
    std::string err;
  };
  const Refused refused[] = {
      {with({"response", "sealed"}, with(driver, {"--re", "6"})),
       "--re: only with --spl or --format frd (the physical model)"},
      {with({"response", "sealed"}, with(driver, {"--time", "step", "--sd", "100"})),
       "--sd: not with --time (it is one of the physical model's)"},
      {with({"plot", "ported"}, with(driver, {"--ql", "10", "-o", "x.svg"})),
       "--ql: only with --show spl, impedance or port-velocity (the physical model)"},
      {with({"power", "ported"}, with(entries, {"--ports", "2"})),
       "--ports: the port's size is not given (--port-diameter, or --port-width and "
       "--port-height)"},
      {with({"power", "ported"}, with(entries, {"--port-speed", "20"})),
       "--port-speed: the port's size is not given (--port-diameter, or --port-width and "
       "--port-height)"},
  };
  for (const Refused& c : refused) {
    const CliResult r = runCli(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sonavent: " + c.err + "\n");
  }
}

// Each key names one quantity whatever the options: the maximum SPL is
// max_spl_db in every mode of power, the entered limits are named as limits.
TEST(StableKeys, OneNamePerQuantityInEveryModeOfPower) {
  const std::vector<std::string> power = {
      "power",           "sealed", "--fs",        "30",  "--qts",       ".35",
      "--vas",           "70L",    "--re",        "6.3", "--qes",       ".45",
      "--cone-diameter", "6.5",    "--excursion", ".25", "--max-power", "100"};
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> columns;
  };
  const Case cases[] = {
      {{}, {"hz", "response_db", "max_power_w", "max_spl_db"}},
      {{"--from", "20", "--to", "200", "--points", "3"},
       {"hz", "response_db", "max_power_w", "max_spl_db"}},
      {{"--power", "10"},
       {"hz", "response_db", "max_power_w", "max_spl_db", "excursion_pp_in", "excursion_peak_in",
        "spl_db"}},
      {{"--power", "10", "--metric"},
       {"hz", "response_db", "max_power_w", "max_spl_db", "excursion_pp_mm", "excursion_peak_mm",
        "spl_db"}},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(with(with(power, c.options), {"--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["excursion_limit_in"], 0.25);
    EXPECT_EQ(j["power_rating_w"], 100);
    EXPECT_FALSE(j.contains("excursion_in"));
    EXPECT_FALSE(j.contains("max_power_w"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : j["power"][0].items()) keys.push_back(key);
    std::vector<std::string> expected = c.columns;
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected) << c.options.size();
  }
}

// Sealed, optimum ported and a box of one's own give one CSV table; what a
// design type has not is empty, never 0.
TEST(StableKeys, EveryDesignTypeWritesTheSameColumns) {
  const std::vector<std::string> driver = {"--fs",  "30",  "--qts",    ".35",
                                           "--vas", "70L", "--format", "csv"};
  const std::string header =
      "name,design_type,fs_hz,qts,vas_ft3,vas_l,volume_ft3,volume_l,qtc,alpha,resonance_hz,"
      "system_resonance_hz,tuning_hz,f3_hz,deviation_db";
  struct Case {
    std::vector<std::string> args;
    std::string row_start;
    size_t empty_columns;
  };
  const Case cases[] = {
      {with({"sealed"}, driver), ",sealed,30,0.35,2.4720263,70,", 2},
      {with({"ported"}, driver), ",optimal ported,30,0.35,2.4720263,70,", 4},
      {with({"ported", "--volume", "1.56", "--tuning", "31.7"}, driver),
       ",\"non-optimal, ported\",30,0.35,2.4720263,70,1.56,44.17428,,,,,31.7,", 5},
  };
  for (const Case& c : cases) {
    const CliResult r = runCli(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t end = r.out.find('\n');
    EXPECT_EQ(r.out.substr(0, end), header);
    const std::string row = r.out.substr(end + 1);
    EXPECT_TRUE(row.starts_with(c.row_start)) << row;
    size_t empty = 0;
    for (size_t i = 1; i < row.size(); ++i) empty += row[i] == ',' && row[i - 1] == ',';
    // The name is empty too, and the last column when it is.
    EXPECT_EQ(empty + (row.ends_with(",\n") ? 1 : 0), c.empty_columns) << row;
  }
}

// A figure as a value of an option, every digit kept.
std::string exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A box of one's own: its -3 dB point is where its own response is 3 dB down,
// as the response command computes that response.
TEST(StableKeys, ABoxOfOnesOwnGetsItsF3FromItsOwnCurve) {
  const std::vector<std::string> box = {"ported", "--fs",     "30",   "--qts",    ".35", "--vas",
                                        "70L",    "--volume", "1.56", "--tuning", "31.7"};
  const json design = json::parse(runCli(with(box, {"--format", "json"})).out);
  ASSERT_TRUE(design["f3_hz"].is_number());
  const double f3 = design["f3_hz"].get<double>();
  EXPECT_GT(f3, 31.7);
  EXPECT_LT(f3, 60);
  std::vector<std::string> response = with({"response"}, box);
  response.insert(response.end(),
                  {"--from", exact(f3), "--to", "20000", "--points", "2", "--format", "json"});
  const json r = json::parse(runCli(response).out);
  EXPECT_NEAR(r["response"][0]["db"].get<double>(), -3, 1e-9);
}

// "--driver -" reads the driver file from standard input, "-o -" writes the
// picture to standard output in the format --format names.
TEST(StandardStreams, ADriverFromStandardInputAndAPictureToStandardOutput) {
  const std::string file = "PIPE 10\r\n 30 \r\n .35 \r\n 2.5 \r\n";
  const std::vector<std::string> sealed = {"sealed", "--fs", "30", "--qts", ".35", "--vas", "2.5"};
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out_start;  // of standard output
    std::string err;
  };
  const Case cases[] = {
      {{"sealed", "--driver", "-", "--format", "json"}, file, 0, "{\n  \"name\": \"PIPE 10\"", ""},
      // LF line ends as an editor writes them; an option overrides the file's value.
      {{"ported", "--driver", "-", "--qts", ".4", "--format", "csv"},
       "PIPE 10\n30\n.35\n2.5\n",
       0,
       "name,",
       ""},
      {{"sealed", "--driver", "-"},
       "",
       1,
       "",
       "sonavent: standard input: an empty file, not a driver file [AN ERROR HAS OCCURRED- THE "
       "ERROR CODE= 62]\n"},
      {{"sealed", "--driver", "-"},
       "X\n30\n-3\n0.5\n",
       1,
       "",
       "sonavent: standard input: line 3 (Qts): -3 is out of range (0.01 to 999)\n"},
      {with({"plot"}, with(sealed, {"-o", "-", "--format", "svg"})), "", 0, "<?xml", ""},
      {with({"plot"}, with(sealed, {"-o", "-", "--format", "png"})), "", 0, "\x89PNG\r\n", ""},
      {with({"plot"}, with(sealed, {"--style", "print", "-o", "-", "--format", "pdf"})), "", 0,
       "%PDF-", ""},
      {with({"plot"}, with(sealed, {"--style", "print", "-o", "-", "--format", "png"})), "", 0,
       "\x89PNG\r\n", ""},
      {with({"plot"}, with(sealed, {"-o", "-"})), "", 2, "",
       "sonavent: -o -: which format? --format png, svg or pdf (--style print)\n"},
      {with({"plot"}, with(sealed, {"-o", "-", "--format", "pdf"})), "", 2, "",
       "sonavent: --format: a PDF is drawn in --style print\n"},
      {with({"plot"}, with(sealed, {"-o", "x.svg", "--format", "svg"})), "", 2, "",
       "sonavent: --format: only with -o - (a file's format is its name's ending)\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = runCliWithInput(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    EXPECT_TRUE(r.out.starts_with(c.out_start)) << r.out.substr(0, 40);
    if (c.out_start.empty()) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
  }
  // The same driver for every design that names it.
  const CliResult two = runCliWithInput({"plot", "sealed", "--driver", "-", "--design",
                                         "ported --driver -", "-o", "-", "--format", "svg"},
                                        file);
  EXPECT_EQ(two.status, 0) << two.err;
  const CliResult piped = runCliWithInput({"sealed", "--driver", "-", "--format", "json"}, file);
  EXPECT_EQ(json::parse(piped.out)["vas_ft3"], 2.5);
}

// The screens' table holds its levels to -40 to 10 dB and says so on each
// point; over a range the level is the curve's own and needs no flag.
TEST(StableKeys, TheClampedTableSaysWhichLevelsItHeld) {
  const std::vector<std::string> sealed = {"response", "sealed", "--fs", "100",      "--qts",
                                           ".35",      "--vas",  "2.5",  "--format", "json"};
  const json table = json::parse(runCli(with(sealed, {"--resolution", "20"})).out);
  EXPECT_EQ(table["response"][0]["db"], -40);
  EXPECT_EQ(table["response"][0]["clamped"], 1);
  EXPECT_EQ(table["response"][1]["clamped"], 0);
  const json range =
      json::parse(runCli(with(sealed, {"--from", "20", "--to", "40", "--points", "2"})).out);
  EXPECT_LT(range["response"][0]["db"].get<double>(), -40);
  EXPECT_FALSE(range["response"][0].contains("clamped"));
}

}  // namespace
}  // namespace sv
