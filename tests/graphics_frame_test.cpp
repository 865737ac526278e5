#include "platform/graphics_frame.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "decoders.h"
#include "platform/braille.h"
#include "platform/kitty.h"
#include "platform/terminal_probe.h"

namespace sv {
namespace {

// ---------------------------------------------------------------- query replies

TEST(CapsReplies, KittyAndSixelFromTheirAnswers) {
  CapsReplyParser p;
  p.feed("\x1b_Gi=31;OK\x1b\\\x1b[1;2R\x1b[?62;4;6;22c");
  EXPECT_TRUE(p.done());
  EXPECT_TRUE(p.caps().kitty);
  EXPECT_TRUE(p.caps().sixel);
  EXPECT_TRUE(p.caps().unicode);
  EXPECT_TRUE(p.caps().answered);
  EXPECT_EQ(p.otherInput(), "");
}

TEST(CapsReplies, TmuxAnswersWithoutSixel) {
  CapsReplyParser p;
  p.feed("\x1b[1;2R\x1b[?1;2c");
  EXPECT_TRUE(p.done());
  EXPECT_FALSE(p.caps().kitty);
  EXPECT_FALSE(p.caps().sixel);
  EXPECT_TRUE(p.caps().unicode);
  EXPECT_EQ(choosePresentation(p.caps()), Presentation::Braille);
}

TEST(CapsReplies, FourAsTheFirstNumberIsTheClassNotSixel) {
  CapsReplyParser p;
  p.feed("\x1b[?4c");
  EXPECT_FALSE(p.caps().sixel);
}

TEST(CapsReplies, AKittyErrorIsNoKitty) {
  CapsReplyParser p;
  p.feed("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c");
  EXPECT_FALSE(p.caps().kitty);
  EXPECT_TRUE(p.done());
}

TEST(CapsReplies, ACursorThreeColumnsOnIsNoUnicode) {
  CapsReplyParser p;
  p.feed("\x1b[1;4R\x1b[?6c");
  EXPECT_FALSE(p.caps().unicode);
  EXPECT_TRUE(p.caps().answered);
}

TEST(CapsReplies, KeysTypedMeanwhileAreKeptInOrder) {
  CapsReplyParser p;
  p.feed("y\x1b[A\x1b_Gi=31;OK\x1b\\\x1bOP");
  p.feed("\x1b[1;2R7\x1b[?1;2c\x1b[B");
  EXPECT_TRUE(p.done());
  EXPECT_EQ(p.otherInput(), "y\x1b[A\x1bOP7\x1b[B");
  p.feed("q");
  EXPECT_EQ(p.otherInput(), "y\x1b[A\x1bOP7\x1b[Bq");
}

TEST(CapsReplies, RepliesSplitAnywhereAreStillRead) {
  const std::string all = "\x1b_Gi=31;OK\x1b\\\x1b[1;2R\x1b[?62;4c";
  for (size_t cut = 1; cut < all.size(); ++cut) {
    CapsReplyParser p;
    p.feed(all.substr(0, cut));
    EXPECT_FALSE(p.done()) << cut;
    p.feed(all.substr(cut));
    EXPECT_TRUE(p.done()) << cut;
    EXPECT_TRUE(p.caps().kitty && p.caps().sixel && p.caps().unicode) << cut;
    EXPECT_EQ(p.otherInput(), "") << cut;
  }
}

TEST(CapsReplies, CellSizeFromItsReport) {
  CapsReplyParser p;
  p.feed("\x1b[6;18;9t\x1b[1;5t\x1b[?63;4c");
  EXPECT_EQ(p.caps().cell_height_px, 18);
  EXPECT_EQ(p.caps().cell_width_px, 9);
  EXPECT_EQ(p.otherInput(), "\x1b[1;5t");  // not a report of the cell size
}

TEST(CapsReplies, ATimeoutHandsOverWhatIsLeft) {
  CapsReplyParser p;
  p.feed("a\x1b");
  EXPECT_EQ(p.otherInput(), "a");
  p.finish();
  EXPECT_TRUE(p.done());
  EXPECT_EQ(p.otherInput(), "a\x1b");
  EXPECT_FALSE(p.caps().answered);
}

TEST(CapsReplies, TheCursorAndDa1FirstThenKittyOnlyForLaterTerminals) {
  const std::string q = capsQueryBytes();
  EXPECT_NE(q.find("\xe2\xa0\x80\x1b[6n"), std::string::npos);
  EXPECT_TRUE(q.ends_with("\x1b[c"));
  EXPECT_EQ(q.find("\x1b_G"), std::string::npos);
  EXPECT_EQ(kittyQueryBytes(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c");
  struct Case {
    const char* answer;
    bool kitty_query;
  };
  for (const Case& c : {Case{"\x1b[?1;2c", false},                        // tmux, screen
                        Case{"\x1b[?6c", false},                          // linux console
                        Case{"\x1b[?62;c", true},                         // kitty
                        Case{"\x1b[?63;1;2;3;4;6;9;15;22;29c", true}}) {  // xterm -ti vt340
    CapsReplyParser p;
    p.feed(c.answer);
    EXPECT_EQ(wantsKittyQuery(p.caps()), c.kitty_query) << c.answer + 1;
  }
}

TEST(CapsReplies, TheSecondAnswerEndsTheKittyQuery) {
  CapsReplyParser p;
  p.feed("\x1b[1;2R\x1b[?62;22c");
  ASSERT_TRUE(p.done());
  EXPECT_FALSE(p.caps().kitty);
  p.expectAnotherAnswer();
  p.feed("x\x1b_Gi=31;OK\x1b\\");
  EXPECT_FALSE(p.done());
  p.feed("\x1b[?62;22c");
  EXPECT_TRUE(p.done());
  EXPECT_TRUE(p.caps().kitty);
  EXPECT_TRUE(p.caps().unicode);
  EXPECT_EQ(p.otherInput(), "x");
}

// ---------------------------------------------------------------- video probe

TEST(TerminalProbe, GraphicsOrUnicodeTerminalsAnswerAsVga) {
  TerminalCaps sixel;
  sixel.sixel = true;
  TerminalCaps kitty;
  kitty.kitty = true;
  TerminalCaps braille;
  braille.answered = braille.unicode = true;
  for (const TerminalCaps& c : {sixel, kitty, braille}) {
    TerminalVideoProbe probe(c);
    EXPECT_EQ(probe.vgaStateQuery() & 0x1B, 0x1B);
  }
}

TEST(TerminalProbe, OtherTerminalsAreAnUnidentifiedAdapter) {
  TerminalCaps silent;  // no answer at all
  TerminalCaps ascii;
  ascii.answered = true;
  for (const TerminalCaps& c : {silent, ascii}) {
    TerminalVideoProbe probe(c);
    EXPECT_NE(probe.vgaStateQuery() & 0x1B, 0x1B);
    EXPECT_EQ(probe.egaInfoByte(), 0);
    EXPECT_EQ((probe.equipmentList() & 0x30) / 16, 1);  // 40 x 25 colour: not identified
  }
}

// ---------------------------------------------------------------- presenter

TerminalCaps brailleCaps() {
  TerminalCaps c;
  c.answered = c.unicode = true;
  c.cols = 80;
  c.rows = 30;
  return c;
}

TerminalCaps sixelCaps() {
  TerminalCaps c = brailleCaps();
  c.sixel = true;
  c.window_width_px = 80 * 8;
  c.window_height_px = 30 * 14;
  return c;
}

TerminalCaps kittyCaps() {
  TerminalCaps c = sixelCaps();
  c.kitty = true;
  return c;
}

// Text of one row of a braille frame: the cells' characters without escapes.
std::string frameRow(const std::string& frame, int row) {
  const std::string start = "\x1b[" + std::to_string(row) + ";1H";
  size_t pos = frame.find(start);
  if (pos == std::string::npos) return "<no row>";
  pos += start.size();
  std::string out;
  while (pos < frame.size()) {
    if (frame[pos] == '\x1b') {
      if (frame.compare(pos, 2, "\x1b[") == 0) {
        size_t end = pos + 2;
        while (end < frame.size() && !(frame[end] >= 0x40 && frame[end] <= 0x7E)) ++end;
        if (frame[end] == 'H') break;
        pos = end + 1;
        continue;
      }
    }
    out += frame[pos++];
  }
  return out;
}

TEST(GraphicsPresenter, BrailleShowsDotsAndTextCellsInTheirPlaces) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  m.setTextColours(14, 1);
  for (int y = 0; y < 14; ++y) m.setPixel(0, y, 14);  // left edge of the first cell
  m.locate(2, 3);
  m.print("Hz");
  GraphicsPresenter p(brailleCaps());
  ASSERT_EQ(p.presentation(), Presentation::Braille);
  const std::string f = p.frame(m);
  EXPECT_TRUE(f.starts_with("\x1b[0;40m\x1b[2J"));  // black around the picture
  const std::string row1 = frameRow(f, 1);
  EXPECT_TRUE(row1.starts_with("\u2847 ")) << row1;
  EXPECT_EQ(frameRow(f, 2), "  Hz" + std::string(76, ' '));
  EXPECT_EQ(frameRow(f, 26), "<no row>");  // 25 rows in this mode
  // Yellow (DOS 14) on the blue background, as ANSI bright yellow on blue.
  EXPECT_NE(f.find("\x1b[0;93;44m\u2847"), std::string::npos);
}

TEST(GraphicsPresenter, BrailleOfTheTallModeInAShortWindowFoldsItsRows) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x480);
  m.locate(28, 56);
  m.print("F3");
  TerminalCaps c = brailleCaps();
  c.rows = 25;
  GraphicsPresenter p(c);
  const std::string f = p.frame(m);
  EXPECT_EQ(frameRow(f, 26), "<no row>");
  EXPECT_EQ(frameRow(f, 23).substr(55, 2), "F3");  // row 28 of 30 lies on row 23 of 25
}

TEST(GraphicsPresenter, FoldedRowsKeepLabelsLevelWithTheirLinesAndLoseNone) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x480);
  m.setTextColours(15, 0);
  for (int x = 0; x < 400; ++x) m.setPixel(x, 24, 15);  // a line through the middle of text row 2
  m.locate(2, 72);
  m.print("+10");
  for (int r : {26, 27, 28}) {
    m.locate(r, 56);
    m.print("L" + std::to_string(r));
  }
  TerminalCaps c = brailleCaps();
  c.rows = 25;
  GraphicsPresenter p(c);
  const std::string f = p.frame(m);
  // Pixel row 24 lies in picture row 2 of 25, and so does the label of text row 2.
  EXPECT_NE(frameRow(f, 2).find("+10"), std::string::npos) << frameRow(f, 2);
  EXPECT_NE(frameRow(f, 2).find("⠒"), std::string::npos);  // the line's dots
  // Rows 26 to 28 of 30 all keep their own row.
  EXPECT_EQ(frameRow(f, 22).substr(55, 3), "L26");
  EXPECT_EQ(frameRow(f, 23).substr(55, 3), "L27");
  EXPECT_EQ(frameRow(f, 24).substr(55, 3), "L28");
  // The font's own pixels of the labels do not show again as dots.
  EXPECT_EQ(frameRow(f, 1), std::string(80, ' '));
  EXPECT_EQ(frameRow(f, 25), std::string(80, ' '));
}

TEST(GraphicsPresenter, NothingIsSentWhenTheShownPageIsUnchanged) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x200);
  m.setPixel(5, 5, 3);
  for (const TerminalCaps& caps : {brailleCaps(), sixelCaps(), kittyCaps()}) {
    GraphicsPresenter p(caps);
    EXPECT_NE(p.frame(m), "");
    m.locate(10, 10);  // the cursor is not part of the picture
    m.setDrawPage(1);
    EXPECT_EQ(p.frame(m), "");
    m.setDrawPage(0);
  }
}

TEST(GraphicsPresenter, PageFlipsWriteTheSameReadyBytes) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  m.setPixel(10, 10, 15);
  m.setDrawPage(1);
  m.setPixel(20, 10, 15);
  for (const TerminalCaps& caps : {brailleCaps(), sixelCaps()}) {
    GraphicsPresenter p(caps);
    m.setShownPage(0);
    p.frame(m);
    m.setShownPage(1);
    const std::string b1 = p.frame(m);
    m.setShownPage(0);
    const std::string a = p.frame(m);
    m.setShownPage(1);
    const std::string b2 = p.frame(m);
    EXPECT_NE(a, b1);
    EXPECT_EQ(b1, b2);
    EXPECT_EQ(b1.find("\x1b[2J"), std::string::npos);  // no blank screen between pictures
  }
}

TEST(GraphicsPresenter, AChangedPageIsEncodedAnew) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  GraphicsPresenter p(brailleCaps());
  p.frame(m);
  m.setPixel(0, 0, 2);
  const std::string f = p.frame(m);
  EXPECT_TRUE(frameRow(f, 1).starts_with("\u2801")) << frameRow(f, 1);
  m.setTextColours(2, 4);  // a new background colour repaints too
  EXPECT_NE(p.frame(m).find("\x1b[0;32;41m"), std::string::npos);
}

TEST(GraphicsPresenter, SixelOfTheCellAreaThenTheTextInExactColours) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x480);
  m.setTextColours(15, 6);  // background: EGA value 6, dark yellow 0xAAAA00
  m.locate(23, 11);
  m.print(" 20");
  TerminalCaps c = sixelCaps();
  c.window_width_px = 100 * 9;  // 100 x 40 cells of 9 x 18 pixels
  c.window_height_px = 40 * 18;
  c.cols = 100;
  c.rows = 40;
  GraphicsPresenter p(c);
  ASSERT_EQ(p.presentation(), Presentation::Sixel);
  const std::string f = p.frame(m);
  EXPECT_NE(f.find("\x1b[1;1H\x1bP0;1;0q\"1;1;720;540"), std::string::npos);  // 80 x 30 cells
  EXPECT_NE(f.find("#0;2;67;67;0"), std::string::npos);
  // The blank before "20" lets the picture show; the digits are written over it.
  EXPECT_NE(f.find("\x1b\\\x1b[23;12H\x1b[0;38;2;255;255;255;48;2;170;170;0m20"),
            std::string::npos);
}

TEST(GraphicsPresenter, SixelScalesToAWindowSmallerThanTheMode) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x480);
  TerminalCaps c = sixelCaps();
  c.window_width_px = 80 * 6;
  c.window_height_px = 30 * 12;
  GraphicsPresenter p(c);
  const std::string f = p.frame(m);
  EXPECT_NE(f.find("\"1;1;480;360"), std::string::npos);
  // All 30 rows of the window: the picture must not scroll the screen.
  EXPECT_NE(f.find("\x1b[?80h\x1b[1;1H\x1bP"), std::string::npos);
  EXPECT_NE(f.find("\x1b\\\x1b[?80l"), std::string::npos);
}

TEST(GraphicsPresenter, CellSizeReportStandsInForTheWindowsPixels) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  TerminalCaps c = sixelCaps();
  c.window_width_px = c.window_height_px = 0;
  c.cell_width_px = 10;
  c.cell_height_px = 20;
  EXPECT_NE(GraphicsPresenter(c).frame(m).find("\"1;1;800;500"), std::string::npos);
  c.cell_width_px = c.cell_height_px = 0;  // nothing known: the mode's own size
  EXPECT_NE(GraphicsPresenter(c).frame(m).find("\"1;1;640;350"), std::string::npos);
}

TEST(GraphicsPresenter, KittySendsEachPageOnceAndMovesThePlacement) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  m.setPixel(1, 1, 4);
  m.setDrawPage(1);
  m.setPixel(2, 1, 4);
  GraphicsPresenter p(kittyCaps());
  ASSERT_EQ(p.presentation(), Presentation::Kitty);
  const std::string first = p.frame(m);
  EXPECT_NE(first.find("\x1b_Ga=t,f=100,i=101,q=2,m="), std::string::npos);
  EXPECT_NE(first.find("\x1b[1;1H\x1b_Ga=p,i=101,p=1,c=80,r=25,"), std::string::npos);
  m.setShownPage(1);
  const std::string flip1 = p.frame(m);
  EXPECT_NE(flip1.find("a=t,f=100,i=102"), std::string::npos);
  EXPECT_NE(flip1.find("a=p,i=102"), std::string::npos);
  EXPECT_NE(flip1.find("\x1b_Ga=d,d=i,i=101,q=2\x1b\\"), std::string::npos);
  m.setShownPage(0);
  const std::string flip2 = p.frame(m);
  EXPECT_EQ(flip2.find("a=t"), std::string::npos);
  EXPECT_NE(flip2.find("a=p,i=101"), std::string::npos);
  EXPECT_NE(flip2.find("a=d,d=i,i=102"), std::string::npos);
  EXPECT_LT(flip2.size(), 200u);
  // Leaving frees both images; the next visit sends them again.
  const std::string gone = p.leave();
  EXPECT_NE(gone.find("a=d,d=I,i=101"), std::string::npos);
  EXPECT_NE(gone.find("a=d,d=I,i=102"), std::string::npos);
  EXPECT_NE(p.frame(m).find("a=t,f=100,i=101"), std::string::npos);
}

TEST(GraphicsPresenter, KittyBlanksTextThatTheNextPageDoesNotHave) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  m.locate(5, 5);
  m.print("AB");
  m.setDrawPage(1);
  GraphicsPresenter p(kittyCaps());
  const std::string first = p.frame(m);
  // Letters only: the picture beneath shows around them.
  EXPECT_NE(first.find("\x1b[5;5H\x1b[0;38;2;170;170;170mAB"), std::string::npos);
  m.setShownPage(1);
  EXPECT_NE(p.frame(m).find("\x1b[0m\x1b[5;5H  "), std::string::npos);
}

TEST(GraphicsPresenter, TextModeAndLeavingOtherPresentations) {
  ScreenModel m;
  m.switchMode(ScreenMode::Text80);
  GraphicsPresenter p(sixelCaps());
  EXPECT_EQ(p.frame(m), "");
  EXPECT_EQ(p.leave(), "\x1b[0m\x1b[2J");
  EXPECT_EQ(leaveGraphicsBytes(brailleCaps()), "\x1b[0m\x1b[2J");
}

TEST(GraphicsPresenter, MonoModesAreWhiteOnBlack) {
  ScreenModel m;
  m.switchMode(ScreenMode::Mono640x200);
  m.setPixel(0, 0, 1);
  m.locate(1, 2);
  m.print("X");
  GraphicsPresenter p(brailleCaps());
  const std::string f = p.frame(m);
  EXPECT_NE(f.find("\x1b[0;97;40m\u2801"), std::string::npos) << f.substr(0, 80);
  EXPECT_EQ(frameRow(f, 1).substr(0, 4), "\u2801X");
}

TEST(GraphicsPresenter, WholeFrameFunctionMatchesAFirstFrame) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  m.setPixel(100, 100, 9);
  GraphicsPresenter p(sixelCaps());
  EXPECT_EQ(renderGraphicsFrame(m, sixelCaps()), p.frame(m));
}

// The PNG inside the kitty commands of a frame.
std::string pngOfFrame(const std::string& frame) {
  std::string payload;
  for (size_t pos = frame.find("\x1b_Ga=t"); pos != std::string::npos;
       pos = frame.find("\x1b_G", pos)) {
    const size_t semi = frame.find(';', pos);
    const size_t end = frame.find("\x1b\\", pos);
    payload += frame.substr(semi + 1, end - semi - 1);
    const bool last = frame.compare(semi - 3, 3, "m=0") == 0;
    pos = end;
    if (last) break;
  }
  return test::decodeBase64(payload);
}

TEST(GraphicsPresenter, KittyPngIsThePageWithItsTextCellsBlank) {
  ScreenModel m;
  m.switchMode(ScreenMode::Color640x350);
  m.setTextColours(12, 2);
  for (int x = 0; x < 640; ++x) m.setPixel(x, 60, 12);  // through the text row 5 (y 56-69)
  m.setPixel(639, 349, 9);
  m.locate(5, 3);
  m.print("dB");
  TerminalCaps c = kittyCaps();
  c.rows = 25;
  c.window_height_px = 25 * 14;  // cells of the mode's own size: no scaling
  GraphicsPresenter p(c);
  const test::RgbImage img = test::decodePng(pngOfFrame(p.frame(m)));
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 350);
  EXPECT_EQ(img.at(0, 60), 0xFF5555u);
  EXPECT_EQ(img.at(15, 60), 0xFF5555u);
  EXPECT_EQ(img.at(16, 60), 0x00AA00u);  // the cells of "dB" (columns 3-4: x 16-31)
  EXPECT_EQ(img.at(31, 60), 0x00AA00u);
  EXPECT_EQ(img.at(32, 60), 0xFF5555u);
  EXPECT_EQ(img.at(639, 349), 0x5555FFu);
  EXPECT_EQ(img.at(100, 100), 0x00AA00u);
}

// ---------------------------------------------------------------- scaling

TEST(ScalePixels, ThinLinesSurviveShrinking) {
  const int w = 10, h = 10;
  std::vector<std::uint8_t> px(w * h, 0);
  for (int y = 0; y < h; ++y) px[static_cast<size_t>(y) * w + 7] = 5;  // one-pixel column
  const std::vector<std::uint8_t> s = scalePixels(px, w, h, 3, 3);
  EXPECT_EQ(s, (std::vector<std::uint8_t>{0, 0, 5, 0, 0, 5, 0, 0, 5}));
}

TEST(ScalePixels, GrowingRepeatsPixels) {
  const std::vector<std::uint8_t> px{1, 2, 3, 4};
  EXPECT_EQ(scalePixels(px, 2, 2, 4, 2), (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 4, 4}));
}

TEST(Cp437, BytesAsTheirUnicodeCharacters) {
  EXPECT_EQ(cp437Utf8('A'), "A");
  EXPECT_EQ(cp437Utf8(0xB0), "\u2591");
  EXPECT_EQ(cp437Utf8(0xE3), "\u03C0");
  EXPECT_EQ(cp437Utf8(0xF8), "\u00B0");
  EXPECT_EQ(cp437Utf8(0x01), "\u263A");
}

}  // namespace
}  // namespace sv

// ---------------------------------------------------------------- the query on a terminal

namespace sv {
namespace {

// Plays a terminal on the master side of a pseudo-terminal: answers each DA1
// request with the next of its answers, and records what the program wrote.
class FakeTerminal {
 public:
  explicit FakeTerminal(std::vector<std::string> answers) : answers_(std::move(answers)) {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 40;
    ws.ws_xpixel = 900;
    ws.ws_ypixel = 720;
    ::ioctl(master_, TIOCSWINSZ, &ws);
    thread_ = std::thread([this] { play(); });
  }
  ~FakeTerminal() {
    if (thread_.joinable()) thread_.join();
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }
  // What the program wrote, once the terminal has given all its answers.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    // Whatever came after the last answer is already in the pseudo-terminal.
    char buf[256];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      received_.append(buf, static_cast<size_t>(n));
    }
    return received_;
  }

 private:
  void play() {
    size_t answered = 0;
    char buf[256];
    while (answered < answers_.size()) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;  // the program asks nothing more
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      received_.append(buf, static_cast<size_t>(n));
      size_t requests = 0;
      for (size_t pos = received_.find("\x1b[c"); pos != std::string::npos;
           pos = received_.find("\x1b[c", pos + 1)) {
        ++requests;
      }
      for (; answered < requests && answered < answers_.size(); ++answered) {
        const std::string& a = answers_[answered];
        if (::write(master_, a.data(), a.size()) != static_cast<ssize_t>(a.size())) return;
      }
    }
  }
  std::vector<std::string> answers_;
  std::string received_;
  int master_ = -1, slave_ = -1;
  std::thread thread_;
};

TEST(QueryTerminalCaps, KittyIsAskedOfALaterTerminalAndKeysAreHandedOn) {
  FakeTerminal t({"a\x1b[1;2R\x1b[?62;4c", "\x1b_Gi=31;OK\x1b\\b\x1b[?62;4c"});
  std::string typed;
  const TerminalCaps caps = queryTerminalCaps(t.slave(), t.slave(), &typed);
  EXPECT_EQ(t.received(), capsQueryBytes() + kittyQueryBytes());
  EXPECT_TRUE(caps.kitty);
  EXPECT_TRUE(caps.sixel);
  EXPECT_TRUE(caps.unicode);
  EXPECT_EQ(caps.cols, 100);
  EXPECT_EQ(caps.rows, 40);
  EXPECT_EQ(caps.window_width_px, 900);
  EXPECT_EQ(caps.window_height_px, 720);
  EXPECT_EQ(typed, "ab");
}

TEST(QueryTerminalCaps, AVt100ClassTerminalIsNotAskedForKitty) {
  FakeTerminal t({"\x1b[1;2R\x1b[?1;2c"});
  const TerminalCaps caps = queryTerminalCaps(t.slave(), t.slave());
  EXPECT_EQ(t.received(), capsQueryBytes());
  EXPECT_FALSE(caps.kitty);
  EXPECT_FALSE(caps.sixel);
  EXPECT_EQ(choosePresentation(caps), Presentation::Braille);
}

}  // namespace
}  // namespace sv
