// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers to text and back, exactly: the text a double is saved as and the
// numbers formulas are read from. The standard library's conversions where
// the library has them, the C library's elsewhere (the page's library has
// no floating-point from_chars and to_chars); both give the same results.

#include <cstddef>

namespace number_text {

// Reads a whole text of plain decimal digits, an optional fraction ("." and
// digits) and an optional exponent ("e" and digits), rounded correctly. False
// when the text is anything else or the number is too large for a double.
bool ReadDecimal(const char* first, const char* last, double& value);

// Writes the shortest text that reads back to the same finite double, fixed
// or scientific, whichever is shorter (fixed when both are as long); the
// exponent has a sign and at least two digits ("1e+20"). Returns where the
// text ends, or nullptr when it does not fit between first and last.
char* WriteShortest(char* first, char* last, double value);

// The same two through the C library (strtod and snprintf in the C locale),
// which the page uses; also built natively, so tests can compare the two.
namespace c_library {
bool ReadDecimal(const char* first, const char* last, double& value);
char* WriteShortest(char* first, char* last, double value);
}  // namespace c_library

}  // namespace number_text
