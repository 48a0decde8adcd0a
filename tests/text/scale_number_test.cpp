// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/scale_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FormatScaleNumber, ShortTexts) {
  struct Case {
    double value;
    size_t size;
    const char* text;
  };
  // Digits are cut, not rounded: 1234.5678 in 9 bytes gives "1234.5", and 0.0999 gives "99.9m".
  // 0.09999 already leaves the milli form and gives "0.1".
  const Case cases[] = {
      {0, 9, "0"},           {2, 9, "2.0"},          {0.5, 9, "0.5"},         {1.25, 9, "1.25"},
      {150, 9, "150.0"},     {1234.5678, 9, "1234.5"}, {12345, 9, "12345."},  {123456, 11, "123456"},
      {-2.5, 9, "-2.5"},     {0.05, 9, "50.0m"},      {0.001, 9, "1.0m"},     {0.0999, 9, "99.9m"},
      {0.09999, 9, "0.1"},   {-150, 9, "-150.0"},     {1.5, 9, "1.5"},        {-1.5, 9, "-1.5"},
      {0.3333333, 9, "0.3333"},
  };
  for (const Case& c : cases) {
    // As large as the largest size in the table, 11.
    char buffer[11];
    scale_number::FormatScaleNumber(c.value, scale_number::kMilliMode, buffer, c.size);
    EXPECT_EQ(std::string(buffer, strnlen(buffer, c.size)), c.text) << c.value;
  }
}

TEST(FormatScaleNumber, ValuesTooLargeForTheBufferStillFit) {
  for (auto [value, size] : {std::pair{123456.0, size_t{9}}, {1e7, size_t{11}}, {-1e12, size_t{9}}}) {
    // One byte more than the largest size, so that buffer[size] exists as a guard. The size
    // decides the form: 123456 is plain in 11 bytes above but needs an exponent in 9.
    char buffer[12];
    std::memset(buffer, 'x', sizeof buffer);
    scale_number::FormatScaleNumber(value, scale_number::kMilliMode, buffer, size);
    EXPECT_EQ(buffer[size], 'x') << value;  // nothing written past the buffer
    EXPECT_NE(std::string(buffer, strnlen(buffer, size)).find('E'), std::string::npos) << value;
  }
}

}  // namespace
