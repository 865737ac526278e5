// Build tool: turns PSF console fonts (gzip-compressed, version 1 or 2) into a C++
// header of 8-pixel-wide glyph tables indexed by CP437 byte. The glyph of a byte
// is found through the font's Unicode table, so any font with one will do.
//
// psf_to_table OUTPUT NAME HEIGHT FONT.psf.gz [NAME HEIGHT FONT.psf.gz ...]

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal_charset.h"

namespace {

// Look-alikes for code points some fonts lack.
const std::map<std::uint32_t, std::uint32_t> kFallback = {
    {0x00A0, 0x0020}, {0x2219, 0x00B7}, {0x03B2, 0x00DF}, {0x00DF, 0x03B2},
    {0x03B5, 0x2208}, {0x00B5, 0x03BC}, {0x03A9, 0x2126}, {0x2126, 0x03A9},
};

struct Font {
  int height = 0;
  int width = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // one byte per row (leftmost 8 pixels)
  std::map<std::uint32_t, int> unicode;           // code point -> glyph index
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  gzclose(f);
  if (n < 0) throw std::runtime_error("cannot decompress " + path);
  return data;
}

// Decodes one UTF-8 sequence at data[i], advancing i.
std::uint32_t utf8(const std::vector<std::uint8_t>& data, size_t& i) {
  const std::uint8_t b = data[i++];
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  std::uint32_t cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  while (extra-- > 0 && i < data.size()) cp = (cp << 6) | (data[i++] & 0x3F);
  return cp;
}

Font readPsf(const std::string& path) {
  const std::vector<std::uint8_t> d = readGzip(path);
  Font font;
  size_t count = 0, bytes_per_glyph = 0, offset = 0;
  bool has_table = false, psf2 = false;
  auto u32 = [&d](size_t at) {
    return static_cast<size_t>(d[at]) | static_cast<size_t>(d[at + 1]) << 8 |
           static_cast<size_t>(d[at + 2]) << 16 | static_cast<size_t>(d[at + 3]) << 24;
  };
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 1) ? 512 : 256;
    has_table = (d[2] & 2) != 0;
    font.height = d[3];
    font.width = 8;
    bytes_per_glyph = font.height;
    offset = 4;
  } else if (d.size() >= 32 && u32(0) == 0x864AB572u) {
    psf2 = true;
    offset = u32(8);
    has_table = (u32(12) & 1) != 0;
    count = u32(16);
    bytes_per_glyph = u32(20);
    font.height = static_cast<int>(u32(24));
    font.width = static_cast<int>(u32(28));
  } else {
    throw std::runtime_error(path + " is not a PSF font");
  }
  const size_t row_bytes = (static_cast<size_t>(font.width) + 7) / 8;
  if (d.size() < offset + count * bytes_per_glyph) throw std::runtime_error(path + " is truncated");
  for (size_t g = 0; g < count; ++g) {
    std::vector<std::uint8_t> rows;
    for (int r = 0; r < font.height; ++r)
      rows.push_back(d[offset + g * bytes_per_glyph + r * row_bytes]);
    font.glyphs.push_back(rows);
  }
  if (!has_table) throw std::runtime_error(path + " has no Unicode table");
  size_t i = offset + count * bytes_per_glyph;
  for (size_t g = 0; g < count && i < d.size(); ++g) {
    bool in_sequence = false;
    while (i < d.size()) {
      std::uint32_t cp;
      if (psf2) {
        if (d[i] == 0xFF) {
          ++i;
          break;
        }
        if (d[i] == 0xFE) {
          ++i;
          in_sequence = true;
          continue;
        }
        cp = utf8(d, i);
      } else {
        if (i + 1 >= d.size()) {
          i = d.size();
          break;
        }
        cp = d[i] | (d[i + 1] << 8);
        i += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          in_sequence = true;
          continue;
        }
      }
      // Only single code points name a glyph; combining sequences are skipped.
      if (!in_sequence && !font.unicode.count(cp)) font.unicode[cp] = static_cast<int>(g);
    }
  }
  return font;
}

// Block elements drawn by rule, for fonts that lack them.
bool blockGlyph(std::uint32_t cp, int height, std::vector<std::uint8_t>& rows) {
  rows.assign(static_cast<size_t>(height), 0);
  for (int r = 0; r < height; ++r) {
    std::uint8_t& b = rows[static_cast<size_t>(r)];
    switch (cp) {
      case 0x2580:
        b = r < height / 2 ? 0xFF : 0x00;
        break;  // upper half
      case 0x2584:
        b = r >= height / 2 ? 0xFF : 0x00;
        break;  // lower half
      case 0x258C:
        b = 0xF0;
        break;  // left half
      case 0x2590:
        b = 0x0F;
        break;  // right half
      case 0x2588:
        b = 0xFF;
        break;  // full block
      case 0x2591:
        b = r % 2 ? 0x22 : 0x88;
        break;  // light shade
      case 0x2592:
        b = r % 2 ? 0x55 : 0xAA;
        break;  // medium shade
      case 0x2593:
        b = r % 2 ? 0xDD : 0x77;
        break;  // dark shade
      default:
        return false;
    }
  }
  return true;
}

int glyphFor(const Font& font, std::uint32_t cp) {
  for (int tries = 0; tries < 3; ++tries) {
    auto it = font.unicode.find(cp);
    if (it != font.unicode.end()) return it->second;
    auto fb = kFallback.find(cp);
    if (fb == kFallback.end()) break;
    cp = fb->second;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: %s OUTPUT NAME HEIGHT FONT.psf.gz ...\n", argv[0]);
    return 2;
  }
  try {
    std::string out =
        "// Generated at build time from the console fonts; do not edit.\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace sv::fonts {\n";
    for (int a = 2; a < argc; a += 3) {
      const std::string name = argv[a];
      const int height = std::atoi(argv[a + 1]);
      const Font font = readPsf(argv[a + 2]);
      if (font.height != height || font.width != 8) {
        throw std::runtime_error(std::string(argv[a + 2]) + " is not an 8x" + argv[a + 1] +
                                 " font");
      }
      const int blank = glyphFor(font, 0x20);
      const int unknown =
          glyphFor(font, 0xFFFD) >= 0 ? glyphFor(font, 0xFFFD) : glyphFor(font, '?');
      int missing = 0;
      std::string missing_list;
      out += "\n// " + std::string(argv[a + 2]) + "\ninline constexpr std::uint8_t " + name +
             "[256][" + std::to_string(height) + "] = {\n";
      for (int ch = 0; ch < 256; ++ch) {
        const char32_t cp = sv::cp437ToUnicode(static_cast<std::uint8_t>(ch));
        int g = cp == 0x20 ? blank : glyphFor(font, cp);
        std::vector<std::uint8_t> made;
        const bool ruled = g < 0 && blockGlyph(cp, height, made);
        if (g < 0 && !ruled) {
          ++missing;
          char hex[8];
          std::snprintf(hex, sizeof hex, " %02X", ch);
          missing_list += hex;
          g = unknown >= 0 ? unknown : blank;
        }
        out += "    {";
        for (int r = 0; r < height; ++r) {
          char hex[8];
          const std::uint8_t bits = ruled    ? made[static_cast<size_t>(r)]
                                    : g >= 0 ? font.glyphs[static_cast<size_t>(g)][r]
                                             : 0;
          std::snprintf(hex, sizeof hex, "0x%02X", bits);
          out += (r ? ", " : "") + std::string(hex);
        }
        out += "},\n";
      }
      out += "};\n";
      if (missing) {
        std::printf("%s: %d CP437 characters without a glyph:%s\n", argv[a + 2], missing,
                    missing_list.c_str());
      }
    }
    out += "\n}  // namespace sv::fonts\n";
    std::ofstream f(argv[1], std::ios::binary);
    f << out;
    if (!f) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "psf_to_table: %s\n", e.what());
    return 1;
  }
  return 0;
}
