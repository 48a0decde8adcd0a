// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts in fixed-size byte arrays holding Shift-JIS. A text ends at its
// first NUL byte or at the end of its array. Copying into a smaller array
// cuts the text, never between the two bytes of a double-byte character.

#include <cstddef>
#include <cstdint>

#include "screen/cp932.h"

namespace fixed_text {

inline bool IsLeadByte(char byte) { return cp932::IsLeadByte(static_cast<uint8_t>(byte)); }

// Bytes of the character that starts at `pos` (pos < length).
inline size_t CharacterLength(const char* text, size_t length, size_t pos) {
  return cp932::CharacterLength(text, length, pos);
}

// Bytes before the first NUL, at most `size`.
size_t Length(const char* text, size_t size);
template <size_t N>
size_t Length(const char (&text)[N]) {
  return Length(text, N);
}

// The longest prefix of the text, at most `limit` bytes, that ends on a
// character boundary.
size_t CutLength(const char* text, size_t length, size_t limit);

// Copies the source text (up to its NUL or `sourceSize`) into the field,
// cut to the field's size on a character boundary; the rest of the field is
// filled with NUL bytes.
void Copy(char* field, size_t fieldSize, const char* source, size_t sourceSize = SIZE_MAX);
template <size_t N>
void Copy(char (&field)[N], const char* source, size_t sourceSize = SIZE_MAX) {
  Copy(field, N, source, sourceSize);
}

// Equal texts (each up to its end).
bool Equal(const char* a, size_t aSize, const char* b, size_t bSize);

}  // namespace fixed_text

// The Shift-JIS bytes of a UTF-8 literal, converted once and kept for the
// whole run, so that Japanese texts stay readable in the source.
const char* Sj(const char* utf8Literal);
