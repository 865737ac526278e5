#pragma once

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

// UTF-8 of a CP437 byte as shown on the screen.
std::string cp437Utf8(std::uint8_t ch);

}  // namespace sv
