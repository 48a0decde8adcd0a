#pragma once
// Conversion between Shift-JIS (code page 932) and UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cp932 {

// True for a byte that starts a double-byte character.
inline bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// UTF-8 to CP932. Characters CP932 cannot hold are left out; `dropped`
// (when given) receives how many. Invalid UTF-8 is dropped the same way.
std::string FromUtf8(const std::string& utf8, int* dropped = nullptr);

// CP932 to UTF-8. Bytes that do not convert become U+FFFD.
std::string ToUtf8(const std::string& cp932Text);

// The Unicode code point of one CP932 code (a single byte, or a double-byte
// code with the first byte in the high half); 0 when it has none.
uint32_t ToCodePoint(uint16_t code);

}  // namespace cp932
