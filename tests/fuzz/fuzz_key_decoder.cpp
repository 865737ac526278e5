#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

// Any bytes from the terminal decode into well-formed keys, and what is held
// back always comes out once the input stops.
namespace {

void checkKey(const std::string& key) {
  const bool plain = key.size() == 1 && key[0] != '\0';
  const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
  if (!plain && !extended) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  sv::KeyDecoder decoder;
  // The first byte splits the input in two pushes, as reads may.
  const size_t split = size ? data[0] % (size + 1) : 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  decoder.push(bytes.substr(0, split));
  while (auto key = decoder.take()) checkKey(*key);
  decoder.push(bytes.substr(split));
  for (size_t rounds = 0;; ++rounds) {
    while (auto key = decoder.take()) checkKey(*key);
    if (!decoder.pending()) break;
    if (rounds > size) std::abort();  // every expiry must consume something
    if (auto key = decoder.expire()) checkKey(*key);
  }
  return 0;
}
