#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The PC's character set (code page 437) against Unicode, both ways.

namespace sv {

// The Unicode character the PC shows for a byte (0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte of a typed Unicode character, when the PC has it as a printable character.
std::optional<std::uint8_t> unicodeToCp437(char32_t code_point);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

// What the lead byte of a UTF-8 sequence says: the sequence's length, the code
// point's bits in the lead byte, and the smallest code point of that length
// (a smaller one is an overlong form). Empty for a byte no sequence starts with.
struct Utf8Lead {
  std::size_t length = 0;
  char32_t bits = 0;
  char32_t smallest = 0;
};
std::optional<Utf8Lead> utf8Lead(std::uint8_t byte);
// Whether a decoded sequence of the lead's length is a character: not overlong,
// not a surrogate, not past the last code point.
bool validUtf8(char32_t code_point, const Utf8Lead& lead);

// UTF-8 of a CP437 byte as shown on the screen.
std::string cp437Utf8(std::uint8_t ch);

}  // namespace sv
