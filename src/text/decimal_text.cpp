// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/decimal_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace decimal_text {
namespace {

// Checks typed numbers against a small grammar of its own before converting them, so that the
// wider syntax of strtod does not get in. The two parsers and the menu form of the stepper share
// the trimming of spaces, and results are written only on success. Stepping treats the written
// digits as one integer, so no binary rounding enters, and afterwards puts the point and the tail
// back.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without its leading and trailing blanks.
std::string Trimmed(const char* text, size_t length) {
  size_t begin = 0;
  while (begin < length && text[begin] == ' ') ++begin;
  size_t end = length;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text + begin, end - begin);
}

}  // namespace

bool ParseReal(const char* text, size_t length, double& value) {
  const std::string number = Trimmed(text, length);
  size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  size_t digits = 0;
  while (i < number.size() && IsDigit(number[i])) ++i, ++digits;
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && IsDigit(number[i])) ++i, ++digits;
  }
  // The count covers both sides of the point, so "5." and ".5" pass while "." and a lone sign stop
  // here.
  if (digits == 0) return false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < number.size() && IsDigit(number[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != number.size()) return false;
  // The grammar above is a subset of what strtod reads in the C locale.
  const double converted = std::strtod(number.c_str(), nullptr);
  // "1e999" fits the grammar but converts to infinity.
  if (!std::isfinite(converted)) return false;
  value = converted;
  return true;
}

bool ParseUnsigned16(const char* text, size_t length, unsigned& value) {
  const std::string number = Trimmed(text, length);
  size_t i = number.size() > 0 && number[0] == '+' ? 1 : 0;
  // Blank text and a lone "+" both end here, with no digit left to read.
  if (i == number.size()) return false;
  unsigned result = 0;
  for (; i < number.size(); ++i) {
    if (!IsDigit(number[i])) return false;
    result = result * 10 + static_cast<unsigned>(number[i] - '0');
    // Tested after each digit, so the product above starts from at most 65535 and cannot overflow,
    // however long the text is.
    if (result > 65535) return false;
  }
  value = result;
  return true;
}

bool StepWrittenNumber(const char* text, size_t length, WrittenNumber form, int units, std::string& stepped) {
  std::string number(text, length);
  if (form == WrittenNumber::MenuText) number = Trimmed(text, length);
  size_t i = 0;
  const bool negative = i < number.size() && number[i] == '-';
  if (negative) ++i;
  std::string digits;
  size_t decimals = 0;
  bool point = false;
  for (; i < number.size(); ++i) {
    if (IsDigit(number[i])) {
      digits += number[i];
      if (point) ++decimals;
    } else if (number[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  constexpr size_t kMostDigits = 15;
  // At most 15 digits, leading zeros included, keep stoll and the sum below within long long; an
  // empty string would make stoll throw.
  if (digits.empty() || digits.size() > kMostDigits) return false;
  // What follows the digits stays as it is.
  const std::string tail = number.substr(i);
  bool tailFits = tail.empty();
  if (form == WrittenNumber::Formula) {
    tailFits = tailFits || (tail.size() == 1 && std::string("umkM").find(tail[0]) != std::string::npos);
  } else if (tail.size() >= 3 && tail[0] == 'E' && (tail[1] == '+' || tail[1] == '-')) {
    tailFits = tail.find_first_not_of("0123456789", 2) == std::string::npos;
  }
  if (!tailFits) return false;
  // The point is left out here: "0.1" becomes 1, and -2 units make -1. The padding below widens
  // the magnitude "1" to "01", which is split into "-0.1".
  const long long written = std::stoll(digits) * (negative ? -1 : 1);
  const long long result = written + units;
  std::string magnitude = std::to_string(result < 0 ? -result : result);
  // As many decimals as before, and a digit before the point.
  if (magnitude.size() < decimals + 1) magnitude = std::string(decimals + 1 - magnitude.size(), '0') + magnitude;
  const size_t whole = magnitude.size() - decimals;
  // The sign comes from the result, so "-0.1" stepped by 1 gives "0.0" without a minus.
  stepped = result < 0 ? "-" : "";
  stepped += magnitude.substr(0, whole);
  if (point) stepped += "." + magnitude.substr(whole);
  stepped += tail;
  return true;
}

int ShortestDecimals(double value) {
  constexpr int kMostDecimals = 15;
  for (int decimals = 0; decimals < kMostDecimals; ++decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and 14 decimals
    // it still fits.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::strtod(text, nullptr) == value) return decimals;
  }
  return kMostDecimals;
}

}  // namespace decimal_text
