// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/fixed_text.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "screen/cp932.h"

namespace fixed_text {

// Measures, cuts, copies and compares byte-array texts that may have no NUL, and keeps converted
// literals. Copy measures the source first and cuts it second; a text that fills its field exactly
// gets no terminator.
size_t Length(const char* text, size_t size) {
  const void* end = std::memchr(text, 0, size);
  return end == nullptr ? size : static_cast<size_t>(static_cast<const char*>(end) - text);
}

size_t CutLength(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t i = 0;
  while (i < limit) {
    const size_t characterLength = CharacterLength(text, length, i);
    // Boundaries are found by walking from the start, because a trail byte can look like a lead
    // byte or ASCII.
    if (i + characterLength > limit) break;
    i += characterLength;
  }
  return i;
}

void Copy(char* field, size_t fieldSize, const char* source, size_t sourceSize) {
  const size_t length = CutLength(source, Length(source, sourceSize), fieldSize);
  std::memmove(field, source, length);
  std::memset(field + length, 0, fieldSize - length);
}

bool Equal(const char* a, size_t aSize, const char* b, size_t bSize) {
  const size_t aLength = Length(a, aSize);
  return aLength == Length(b, bSize) && std::memcmp(a, b, aLength) == 0;
}

}  // namespace fixed_text

const char* Sj(const char* utf8Literal) {
  // Keyed by address, not by content, so the argument must stay unchanged for the whole run.
  // Rehashing does not move the stored strings, which keeps returned pointers valid.
  static std::unordered_map<const char*, std::string> converted;
  auto found = converted.find(utf8Literal);
  if (found == converted.end()) {
    found = converted.emplace(utf8Literal, cp932::FromUtf8(utf8Literal)).first;
  }
  return found->second.c_str();
}
