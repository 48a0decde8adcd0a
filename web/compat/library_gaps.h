#pragma once
// What the C and C++ libraries of Debian 12's emscripten lack, for the
// page's build only (included ahead of every source file):
// - floating-point exception flags: WebAssembly has none, so the names are
//   given and the flags are never raised;
// - std::bit_cast, which the compiler does itself;
// - std::from_chars and std::to_chars of a double, here through strtod and
//   snprintf, which round correctly (the C locale is the page's only one):
// - from_chars reads plain decimal digits with an optional fraction and
//   exponent; a number too large for a double is out of range.
// - to_chars writes the shortest text that reads back to the same double,
//   fixed or scientific, whichever is shorter (fixed when both are as long),
//   the exponent with a sign and at least two digits ("1e+20").

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#ifndef FE_INVALID
#define FE_INVALID 1
#define FE_DIVBYZERO 4
#define FE_OVERFLOW 8
#define FE_UNDERFLOW 16
#endif

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const std::string text(first, static_cast<size_t>(last - first));
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  from_chars_result result{first + (end - text.c_str()), errc()};
  if (end == text.c_str()) {
    result = {first, errc::invalid_argument};
  } else if (errno == ERANGE) {
    result.ec = errc::result_out_of_range;
  } else {
    value = read;
  }
  return result;
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  std::string text;
  if (std::isnan(value) || std::isinf(value)) {
    text = std::isnan(value) ? "nan" : "inf";
    if (std::signbit(value)) text = "-" + text;
  } else if (value == 0.0) {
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
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    shortScientific += exponentText;
    std::string fixed;
    if (exponent >= 0) {
      fixed = count <= exponent + 1 ? digits + std::string(static_cast<size_t>(exponent + 1 - count), '0')
                                    : digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                                          digits.substr(static_cast<size_t>(exponent + 1));
    } else {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    text = (negative ? "-" : "") + (fixed.size() <= shortScientific.size() ? fixed : shortScientific);
  }
  if (text.size() > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc()};
}

}  // namespace std
