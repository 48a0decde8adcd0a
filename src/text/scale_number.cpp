// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/scale_number.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace scale_number {
namespace {

// Turns a number into a short text by first choosing its decimals and then trimming the printed
// digits as characters. Zero leaves early, small values are scaled by 1000, and a form too wide
// for its limit or the buffer is replaced by exponent form. Each path ends in Store, which clips
// to the buffer and fills the rest with NULs.
void Store(const std::string& text, char* buffer, size_t size) {
  const size_t length = text.size() < size ? text.size() : size;
  std::memcpy(buffer, text.data(), length);
  if (length < size) std::memset(buffer + length, 0, size - length);
}

}  // namespace

void FormatScaleNumber(double value, int /*mode*/, char* buffer, size_t size) {
  if (value == 0.0) {
    Store("0", buffer, size);
    return;
  }
  bool milli = false;
  if (std::fabs(value) < 0.09999) {
    value *= 1000.0;
    milli = true;
  }
  const double magnitude = std::fabs(value);
  int decimals = 5;
  size_t width = 9;
  if (magnitude >= 99.9) {
    decimals = 2;
    width = 10;
  } else {
    for (int k = 1; k <= 4; ++k) {
      const double scaled = magnitude * std::pow(10.0, k);
      // The first power of ten that makes the value nearly whole sets the decimals: 2.5 gives 25
      // at k = 1, hence one decimal and a width of 5.
      if (std::fabs(scaled - std::round(scaled)) <= 0.0001) {
        decimals = k;
        width = static_cast<size_t>(k) + 4;
        break;
      }
    }
  }
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, magnitude);
  const size_t integerDigits = std::strchr(digits, '.') - digits;
  // The fixed-point form keeps a place for the sign and one for the point.
  const size_t needed = static_cast<size_t>(decimals) + 2 + integerDigits;
  // 123456 needs 2 + 2 + 6 = 10 places: it stays fixed-point in 11 bytes but becomes "1.23E+05" in
  // 9.
  if (needed > width || needed > size) {
    char exponent[32];
    std::snprintf(exponent, sizeof exponent, "%.2E", value);
    Store(exponent, buffer, size);
    return;
  }
  std::string text = value < 0 ? std::string("-") + digits : std::string(digits);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.push_back('0');
  // Five significant characters; the integer part is never cut.
  size_t counted = 0;
  bool pointPassed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      if (counted > 5) {
        text.resize(i);
        break;
      }
      pointPassed = true;
      continue;
    }
    ++counted;
    // Further decimals are cut, not rounded: 12.34567 becomes "12.345".
    if (counted > 5 && pointPassed) {
      text.resize(i);
      break;
    }
  }
  if (milli) text.push_back('m');
  Store(text, buffer, size);
}

}  // namespace scale_number
