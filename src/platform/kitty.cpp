#include "platform/kitty.h"

#include <algorithm>
#include <cstdint>

namespace sv {

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                            static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                            (two ? static_cast<std::uint8_t>(bytes[i + 1]) << 8 : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += two ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

namespace {

// The PNG in chunks of base64, the keys of the command in the first.
std::string chunkedPng(std::string_view png, const std::string& keys, size_t chunk = kKittyChunk) {
  const std::string payload = base64(png);
  std::string out;
  out.reserve(payload.size() + payload.size() / chunk * 16 + 64);
  size_t pos = 0;
  do {
    const size_t n = std::min(chunk, payload.size() - pos);
    const bool more = pos + n < payload.size();
    out += "\x1b_G";
    if (pos == 0) out += keys + ",";
    out += more ? "m=1;" : "m=0;";
    out.append(payload, pos, n);
    out += "\x1b\\";
    pos += n;
  } while (pos < payload.size());
  return out;
}

}  // namespace

std::string kittyTransmitPng(std::string_view png, int image_id, size_t chunk) {
  return chunkedPng(png, "a=t,f=100,i=" + std::to_string(image_id) + ",q=2", chunk);
}

std::vector<size_t> kittyChunkBreaks(std::string_view transmission) {
  std::vector<size_t> out;
  for (size_t pos = transmission.find("m=1;"); pos != std::string_view::npos;
       pos = transmission.find("m=1;", pos)) {
    const size_t end = transmission.find("\x1b\\", pos);
    if (end == std::string_view::npos) break;
    pos = end + 2;
    out.push_back(pos);
  }
  return out;
}

std::string kittyShowPng(std::string_view png, int cols, int rows) {
  return chunkedPng(png,
                    "a=T,f=100,c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",q=2");
}

std::string kittyPlace(int image_id, int cols, int rows, int z) {
  return "\x1b_Ga=p,i=" + std::to_string(image_id) + ",p=1,c=" + std::to_string(cols) +
         ",r=" + std::to_string(rows) + ",z=" + std::to_string(z) + ",C=1,q=2\x1b\\";
}

std::string kittyDelete(int image_id, bool free_data) {
  return std::string("\x1b_Ga=d,d=") + (free_data ? "I" : "i") + ",i=" + std::to_string(image_id) +
         ",q=2\x1b\\";
}

}  // namespace sv
