// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decimal numbers typed as text.

#include <cstddef>
#include <string>

namespace decimal_text {

// An ordinary decimal number: optional blanks, an optional sign, digits with
// an optional decimal point (at least one digit), an optional exponent
// (e or E, optional sign, digits), optional blanks. Anything else (inf, nan,
// hexadecimal, trailing characters) or a value too large for a double is no
// number.
bool ParseReal(const char* text, size_t length, double& value);

// A whole number from 0 to 65535: optional blanks, an optional "+", digits,
// optional blanks.
bool ParseUnsigned16(const char* text, size_t length, unsigned& value);

// How a number that is stepped in its last written digit is written.
enum class WrittenNumber {
  // A formula that is a number and nothing else: an optional minus sign,
  // digits with an optional decimal point, an optional unit suffix (u, m,
  // k or M).
  Formula,
  // A number as the menu shows it: optional blanks, an optional minus sign,
  // digits with an optional decimal point, an optional exponent (E, a sign,
  // digits).
  MenuText,
};

// The number stepped by `units` units of its last written digit and written
// the same way (as many decimals, the same suffix or exponent): "2.0" and 1
// give "2.1", "0.1" and -2 give "-0.1", "9.9" and 1 give "10.0", "1.2E-3"
// and 1 give "1.3E-3". False when the text is not such a number or has more
// than 15 digits.
bool StepWrittenNumber(const char* text, size_t length, WrittenNumber form, int units, std::string& stepped);

// The fewest decimals (0 to 15) with which `value` is written as a fixed
// point number that reads back as the same double; 15 when none does.
int ShortestDecimals(double value);

}  // namespace decimal_text
