#pragma once
// The C++ library of Debian 12's emscripten reads no floating-point numbers
// with std::from_chars. For the page's build only: the same reading through
// strtod, which rounds correctly in the C locale (the page's only one).
// Numbers in the text are plain decimal digits with an optional fraction
// and exponent; one too large for a double is out of range, as from_chars
// says.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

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

}  // namespace std
