// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as they are written, stepped in their last written digit.

#include "text/decimal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using decimal_text::WrittenNumber;

// Runs one table through both written forms, checking first whether the text is accepted and then
// the exact result. The number of decimals is kept, so a carry lengthens the front: "9.9" becomes
// "10.0".
TEST(StepWrittenNumber, KeepsTheWayTheNumberIsWritten) {
  struct Case {
    const char* text;
    // In these cases Formula takes a suffix, as in "10u", but no leading blank or exponent.
    // MenuText takes leading blanks, which the result drops, and an exponent with a sign, which
    // stays as it is: "-9.9E-3" goes to "-10.0E-3".
    WrittenNumber form;
    // Counted in the last written digit: 10 units on "2.80" add 0.10.
    int units;
    const char* stepped;  // null: not a number to step
  };
  const Case cases[] = {
      {"2.0", WrittenNumber::Formula, 1, "2.1"},
      {"2.0", WrittenNumber::Formula, 10, "3.0"},
      {"9.9", WrittenNumber::Formula, 1, "10.0"},
      {"10.0", WrittenNumber::Formula, -1, "9.9"},
      {"0.1", WrittenNumber::Formula, -2, "-0.1"},
      {"-0.1", WrittenNumber::Formula, 1, "0.0"},  // no minus sign before a zero
      {"7", WrittenNumber::Formula, -10, "-3"},
      {"5.", WrittenNumber::Formula, 1, "6."},
      {".5", WrittenNumber::Formula, 1, "0.6"},
      {"0.005", WrittenNumber::Formula, -5, "0.000"},
      {"10u", WrittenNumber::Formula, 1, "11u"},
      {"1.5k", WrittenNumber::Formula, -1, "1.4k"},
      {"123456789012345", WrittenNumber::Formula, 1, "123456789012346"},
      {"1234567890123456", WrittenNumber::Formula, 1, nullptr},  // too many digits
      {"A*X/10", WrittenNumber::Formula, 1, nullptr},
      {"2*3", WrittenNumber::Formula, 1, nullptr},
      {"1E3", WrittenNumber::Formula, 1, nullptr},
      {"10uu", WrittenNumber::Formula, 1, nullptr},
      {"+2", WrittenNumber::Formula, 1, nullptr},
      {" 2", WrittenNumber::Formula, 1, nullptr},
      {"2.0.1", WrittenNumber::Formula, 1, nullptr},
      {"-", WrittenNumber::Formula, 1, nullptr},
      {"", WrittenNumber::Formula, 1, nullptr},
      // As the menu shows numbers.
      {"-60.0", WrittenNumber::MenuText, 1, "-59.9"},
      {"2.80", WrittenNumber::MenuText, 10, "2.90"},
      {"300", WrittenNumber::MenuText, -1, "299"},
      {"0", WrittenNumber::MenuText, -1, "-1"},
      {" 1.2E-3", WrittenNumber::MenuText, 1, "1.3E-3"},
      {"-9.9E-3", WrittenNumber::MenuText, -1, "-10.0E-3"},
      {"  1.2E+5", WrittenNumber::MenuText, 1, "1.3E+5"},
      {"10u", WrittenNumber::MenuText, 1, nullptr},
      {"1.2E3", WrittenNumber::MenuText, 1, nullptr},
  };
  for (const Case& c : cases) {
    std::string stepped;
    const bool ok = decimal_text::StepWrittenNumber(c.text, std::strlen(c.text), c.form, c.units, stepped);
    EXPECT_EQ(ok, c.stepped != nullptr) << "\"" << c.text << "\"";
    // The null check keeps a refused case from being compared with a null string.
    if (ok && c.stepped != nullptr) {
      EXPECT_EQ(stepped, c.stepped) << "\"" << c.text << "\"";
    }
  }
}

TEST(ShortestDecimals, TheFewestThatReadBackTheSameValue) {
  EXPECT_EQ(decimal_text::ShortestDecimals(-60.0), 0);
  // 2.8 has no exact binary form, but "2.8" reads back as the same double, so one decimal is
  // enough.
  EXPECT_EQ(decimal_text::ShortestDecimals(2.8), 1);
  EXPECT_EQ(decimal_text::ShortestDecimals(-60.25), 2);
  // The sum lies just above the double nearest 0.3, so "0.3" would read back as a different value.
  EXPECT_EQ(decimal_text::ShortestDecimals(0.1 + 0.2), 15);  // 0.30000000000000004 needs 17
}

}  // namespace
