// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces of formula text handling that the conversion, the evaluation
// and the definition checks share: numbers as formulas write them, names
// compared without regard to case, texts appended into fixed arrays.

#include <cstddef>

namespace expr {

// A number as formulas write it: digits, optionally "." and more digits,
// optionally a capital "E" and more digits (none means exponent 0). There
// is no sign. False when the text is anything else or too large for a
// double.
bool ReadFormulaNumber(const char* text, size_t length, double& value);

// The unit suffixes u, m, k and M a number may carry.
bool IsUnitSuffix(char c);

// Equal texts, a-z and A-Z counted the same.
bool EqualIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength);

// Appends the text to the one in the array, cut on a character boundary
// where the array ends. The array's text may fill it with no NUL.
void AppendText(char* field, size_t fieldSize, const char* text, size_t length);
void AppendText(char* field, size_t fieldSize, const char* text);

}  // namespace expr
