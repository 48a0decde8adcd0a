// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/formula_text.h"

#include <cstring>

#include "text/fixed_text.h"
#include "text/number_text.h"

namespace expr {
namespace {

// Turns the number texts of formulas into doubles, and compares names and appends texts within
// fixed bounds. A number is first scanned by the formulas' own grammar, which marks where its
// parts lie, and only then rebuilt for ReadDecimal. Case is folded for a-z alone, whatever the
// locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool ReadFormulaNumber(const char* text, size_t length, double& value) {
  size_t i = 0;
  while (i < length && IsDigit(text[i])) ++i;
  const size_t wholeEnd = i;
  // A digit must come first, so ".5" and an empty text are refused.
  if (wholeEnd == 0) return false;
  size_t fractionBegin = wholeEnd;
  size_t fractionEnd = wholeEnd;
  if (i < length && text[i] == '.') {
    fractionBegin = ++i;
    while (i < length && IsDigit(text[i])) ++i;
    fractionEnd = i;
  }
  size_t exponentBegin = i;
  size_t exponentEnd = i;
  if (i < length && text[i] == 'E') {
    exponentBegin = ++i;
    while (i < length && IsDigit(text[i])) ++i;
    exponentEnd = i;
  }
  // Anything left over, such as a small e or a sign after the E, refuses the text.
  if (i != length) return false;
  // Rewritten in the form ReadDecimal reads: "1." and "1E" are whole
  // numbers there too. It ignores the locale and rounds correctly.
  char normal[256];
  size_t n = 0;
  auto put = [&](const char* from, size_t count) {
    if (n + count > sizeof normal) return false;
    std::memcpy(normal + n, from, count);
    n += count;
    return true;
  };
  bool fits = put(text, wholeEnd);
  // For "1.5E3" the parts 1, 5 and 3 give "1.5e3"; for "2E" the empty exponent is left out, giving
  // "2".
  if (fractionEnd > fractionBegin) fits = fits && put(".", 1) && put(text + fractionBegin, fractionEnd - fractionBegin);
  if (exponentEnd > exponentBegin) fits = fits && put("e", 1) && put(text + exponentBegin, exponentEnd - exponentBegin);
  if (!fits) return false;
  return number_text::ReadDecimal(normal, normal + n, value);
}

bool IsUnitSuffix(char c) { return c == 'u' || c == 'm' || c == 'k' || c == 'M'; }

bool EqualIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength) {
  if (aLength != bLength) return false;
  for (size_t i = 0; i < aLength; ++i) {
    if (Capital(a[i]) != Capital(b[i])) return false;
  }
  return true;
}

void AppendText(char* field, size_t fieldSize, const char* text, size_t length) {
  const size_t used = fixed_text::Length(field, fieldSize);
  const size_t added = fixed_text::CutLength(text, length, fieldSize - used);
  std::memcpy(field + used, text, added);
  // A NUL is written only where a place is left: in a field of 8 that holds 5 characters, 3 more
  // fill it and none follows.
  if (used + added < fieldSize) field[used + added] = '\0';
}

void AppendText(char* field, size_t fieldSize, const char* text) {
  AppendText(field, fieldSize, text, std::strlen(text));
}

}  // namespace expr
