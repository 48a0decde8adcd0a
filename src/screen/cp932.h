// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversion between Shift-JIS (code page 932) and UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp932 {

// True for a byte that starts a double-byte character.
inline bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of the character that starts at `pos` of a text of `length` bytes:
// two for a lead byte with a byte after it, else one (a lead byte at the
// very end stands alone).
inline size_t CharacterLength(const char* text, size_t length, size_t pos) {
  return IsLeadByte(static_cast<uint8_t>(text[pos])) && pos + 1 < length ? 2 : 1;
}

// Length of the well-formed UTF-8 sequence that starts at `pos` of `text`
// (1 to 4), or 0 when there is none: a stray or cut sequence, an overlong
// form, a surrogate or a code point beyond U+10FFFF.
size_t Utf8SequenceLength(std::string_view text, size_t pos);

// UTF-8 to CP932. Characters CP932 cannot hold are left out; `dropped`
// (when given) receives how many. Invalid UTF-8 is dropped the same way.
std::string FromUtf8(const std::string& utf8, int* dropped = nullptr);

// CP932 to UTF-8. Bytes that do not convert become U+FFFD.
std::string ToUtf8(const std::string& cp932Text);

// The Unicode code point of one CP932 code (a single byte, or a double-byte
// code with the first byte in the high half); 0 when it has none.
uint32_t ToCodePoint(uint16_t code);

}  // namespace cp932
