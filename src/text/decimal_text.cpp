#include "text/decimal_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace decimal_text {
namespace {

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
  if (!std::isfinite(converted)) return false;
  value = converted;
  return true;
}

bool ParseUnsigned16(const char* text, size_t length, unsigned& value) {
  const std::string number = Trimmed(text, length);
  size_t i = number.size() > 0 && number[0] == '+' ? 1 : 0;
  if (i == number.size()) return false;
  unsigned result = 0;
  for (; i < number.size(); ++i) {
    if (!IsDigit(number[i])) return false;
    result = result * 10 + static_cast<unsigned>(number[i] - '0');
    if (result > 65535) return false;
  }
  value = result;
  return true;
}

}  // namespace decimal_text
