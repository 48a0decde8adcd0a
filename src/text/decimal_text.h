#pragma once
// Decimal numbers typed as text.

#include <cstddef>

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

}  // namespace decimal_text
