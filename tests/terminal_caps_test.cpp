#include "platform/terminal_caps.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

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

TEST(CapsReplies, OnlyACellSizeAFontCanHaveIsTaken) {
  struct Case {
    const char* reply;
    int width, height;
  };
  for (const Case& c :
       {Case{"\x1b[6;64;32t", 32, 64},  // the largest taken
        Case{"\x1b[6;1;1t", 1, 1}, Case{"\x1b[6;100000;100000t", 0, 0}, Case{"\x1b[6;65;32t", 0, 0},
        Case{"\x1b[6;64;33t", 0, 0}, Case{"\x1b[6;0;9t", 0, 0},
        // Beyond an int: saturated, then refused.
        Case{"\x1b[6;99999999999999999999;8t", 0, 0}, Case{"\x1b[6;16;4294967304t", 0, 0}}) {
    CapsReplyParser p;
    p.feed(std::string(c.reply) + "\x1b[?62;4c");
    EXPECT_TRUE(p.done()) << c.reply + 1;
    EXPECT_EQ(p.caps().cell_width_px, c.width) << c.reply + 1;
    EXPECT_EQ(p.caps().cell_height_px, c.height) << c.reply + 1;
  }
}

TEST(CapsReplies, AHugeNumberInTheDeviceAttributesIsNoClass) {
  CapsReplyParser p;
  p.feed("\x1b[?99999999999999999999;4c");
  EXPECT_TRUE(p.done());
  EXPECT_TRUE(p.caps().sixel);
  EXPECT_EQ(p.caps().terminal_class, std::numeric_limits<int>::max());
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

}  // namespace
}  // namespace sv
