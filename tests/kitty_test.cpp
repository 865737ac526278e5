#include "platform/kitty.h"

#include <gtest/gtest.h>

#include "decoders.h"

namespace sv {
namespace {

using test::decodeBase64;

TEST(Kitty, Base64OfTheStandardExamples) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foo"), "Zm9v");
  EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(Kitty, TransmitSendsChunksOfAtMost4096) {
  std::string png(10000, '\0');
  for (size_t i = 0; i < png.size(); ++i) png[i] = static_cast<char>(i * 31);
  const std::string out = kittyTransmitPng(png, 101);
  std::vector<std::string> chunks;
  std::string payload;
  size_t pos = 0;
  while (pos < out.size()) {
    ASSERT_EQ(out.compare(pos, 3, "\x1b_G"), 0) << pos;
    const size_t end = out.find("\x1b\\", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string body = out.substr(pos + 3, end - pos - 3);
    const size_t semi = body.find(';');
    chunks.push_back(body.substr(0, semi));
    const std::string data = body.substr(semi + 1);
    EXPECT_LE(data.size(), 4096u);
    payload += data;
    pos = end + 2;
  }
  ASSERT_EQ(chunks.size(), 4u);  // 13336 base64 digits
  EXPECT_EQ(chunks[0], "a=t,f=100,i=101,q=2,m=1");
  EXPECT_EQ(chunks[1], "m=1");
  EXPECT_EQ(chunks[2], "m=1");
  EXPECT_EQ(chunks[3], "m=0");
  EXPECT_EQ(decodeBase64(payload), png);
}

TEST(Kitty, ASmallImageIsOneCommand) {
  EXPECT_EQ(kittyTransmitPng("foo", 7), "\x1b_Ga=t,f=100,i=7,q=2,m=0;Zm9v\x1b\\");
}

TEST(Kitty, ChunkBreaksLieAfterEveryChunkButTheLast) {
  struct Case {
    size_t png_bytes;  // 3 bytes are 4 digits
    size_t chunk;
    size_t breaks;
  };
  for (const Case& c :
       {Case{3, 4, 0}, Case{6, 8, 0}, Case{9, 8, 1}, Case{30, 8, 4}, Case{30, kKittyChunk, 0}}) {
    const std::string png(c.png_bytes, 'x');
    const std::string out = kittyTransmitPng(png, 111, c.chunk);
    const std::vector<size_t> breaks = kittyChunkBreaks(out);
    ASSERT_EQ(breaks.size(), c.breaks) << c.png_bytes << " " << c.chunk;
    std::string payload;
    size_t from = 0;
    for (size_t i = 0; i <= breaks.size(); ++i) {
      const size_t to = i < breaks.size() ? breaks[i] : out.size();
      const std::string piece = out.substr(from, to - from);
      // Each piece is one whole command, the transfer open at every break.
      ASSERT_TRUE(piece.starts_with("\x1b_G") && piece.ends_with("\x1b\\")) << piece;
      EXPECT_EQ(piece.find("\x1b\\"), piece.size() - 2) << piece;
      const size_t semi = piece.find(';');
      const std::string keys = piece.substr(3, semi - 3);
      EXPECT_EQ(keys.ends_with("m=1"), i < breaks.size()) << keys;
      if (i > 0) {
        EXPECT_EQ(keys, i < breaks.size() ? "m=1" : "m=0");
      }
      const std::string data = piece.substr(semi + 1, piece.size() - semi - 3);
      EXPECT_LE(data.size(), c.chunk);
      payload += data;
      from = to;
    }
    EXPECT_EQ(decodeBase64(payload), png);
  }
}

TEST(Kitty, ACutTransferIsEndedByAnEmptyLastChunk) {
  // Continuation keys are m and q only; the empty payload leaves nothing to keep.
  EXPECT_EQ(std::string(kKittyEndTransfer), "\x1b_Gm=0,q=2;\x1b\\");
}

TEST(Kitty, PlaceAndDelete) {
  EXPECT_EQ(kittyPlace(102, 80, 25), "\x1b_Ga=p,i=102,p=1,c=80,r=25,z=-1,C=1,q=2\x1b\\");
  EXPECT_EQ(kittyDelete(101, false), "\x1b_Ga=d,d=i,i=101,q=2\x1b\\");
  EXPECT_EQ(kittyDelete(101, true), "\x1b_Ga=d,d=I,i=101,q=2\x1b\\");
}

}  // namespace
}  // namespace sv
