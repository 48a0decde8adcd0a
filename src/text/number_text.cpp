// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef __EMSCRIPTEN__
#include <charconv>
#include <system_error>
#endif

namespace number_text {

namespace c_library {

bool ReadDecimal(const char* first, const char* last, double& value) {
  const std::string text(first, static_cast<size_t>(last - first));
  // strtod reads more than plain decimals (signs, blanks, hexadecimal,
  // inf, nan): only digits, one point and an exponent of digits are taken.
  size_t i = 0;
  const auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  bool any = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  // Out of range: too large, or so small that nothing of it is left.
  if (errno == ERANGE && (std::isinf(read) || read == 0.0)) return false;
  value = read;
  return true;
}

char* WriteShortest(char* first, char* last, double value) {
  if (!std::isfinite(value)) return nullptr;
  std::string text;
  if (value == 0.0) {
    text = std::signbit(value) ? "-0" : "0";
  } else {
    // The fewest significant digits that read back to the value.
    char scientific[40];
    for (int precision = 0; precision < 17; ++precision) {
      std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
      if (std::strtod(scientific, nullptr) == value) break;
    }
    const std::string written = scientific;
    const size_t e = written.find('e');
    const bool negative = written[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
      if (written[i] != '.') digits += written[i];
    const int exponent = std::atoi(written.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());
    std::string shortScientific = digits.substr(0, 1);
    if (count > 1) shortScientific += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    shortScientific += exponentText;
    std::string fixed;
    if (exponent >= 0 && count <= exponent + 1) {
      // A whole number written in full has its exact digits, not the
      // shortest ones followed by zeros.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    } else {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    text = (negative ? "-" : "") + (fixed.size() <= shortScientific.size() ? fixed : shortScientific);
  }
  if (text.size() > static_cast<size_t>(last - first)) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

}  // namespace c_library

#ifdef __EMSCRIPTEN__

bool ReadDecimal(const char* first, const char* last, double& value) {
  return c_library::ReadDecimal(first, last, value);
}

char* WriteShortest(char* first, char* last, double value) { return c_library::WriteShortest(first, last, value); }

#else

bool ReadDecimal(const char* first, const char* last, double& value) {
  double read = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, read, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last || first == last) return false;
  // from_chars also takes a leading minus sign, "inf" and "nan".
  if (*first == '-' || !std::isfinite(read)) return false;
  value = read;
  return true;
}

char* WriteShortest(char* first, char* last, double value) {
  if (!std::isfinite(value)) return nullptr;
  const std::to_chars_result result = std::to_chars(first, last, value);
  return result.ec == std::errc() ? result.ptr : nullptr;
}

#endif

}  // namespace number_text
