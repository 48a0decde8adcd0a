// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers to text and back: the standard library's way and the C library's
// way (the page's) give the same results.

#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The text's length comes from the returned end, as nothing here relies on a terminator. A null
// end becomes "(none)", so that a refusal can be compared as text like any result.
std::string Written(char* (*write)(char*, char*, double), double value) {
  char text[32];
  char* end = write(text, text + sizeof text, value);
  return end == nullptr ? std::string("(none)") : std::string(text, end);
}

// Values a definition file holds (menu numbers, steps of them, results of
// wheel steps and drags) and the corners of the double's range.
std::vector<double> WrittenValues() {
  std::vector<double> values = {0.0,   -0.0,  1.0,     -1.0,   2.8,    -1.1,    0.1,     0.2 + 0.1, 1e20, 1e21,
                                1e22,  1e-5,  1.5e-7,  123456789012345678.0, 0.001, 100.0, 1e16, 12345e-10,
                                -60.0, 87.5,  1.0 / 3, 2.0 / 3, std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::lowest(), 5e-324, 1.7976931348623157e308};
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(20261231);
  for (int i = 0; i < 4000; ++i) {
    uint64_t bits = random();
    double value = 0.0;
    // Random bits taken as a double reach exponents of every size, subnormals included; infinities
    // and NaNs also turn up and are dropped below, as they have no decimal text to read back.
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    // Decimal-looking numbers of every size, as typed into the menu.
    values.push_back(static_cast<double>(random() % 100000) * std::pow(10.0, static_cast<int>(random() % 60) - 30));
  }
  return values;
}

TEST(NumberText, BothWaysWriteTheSameShortestTextThatReadsBack) {
  for (const double value : WrittenValues()) {
    const std::string standard = Written(number_text::WriteShortest, value);
    ASSERT_EQ(standard, Written(number_text::c_library::WriteShortest, value)) << std::hexfloat << value;
    double read = 0.0;
    // ReadDecimal takes no sign (the "-1" case below is refused), so the minus is cut off and the
    // magnitude compared: -1.1 is read back as 1.1.
    const std::string unsignedText = standard[0] == '-' ? standard.substr(1) : standard;
    ASSERT_TRUE(number_text::ReadDecimal(unsignedText.data(), unsignedText.data() + unsignedText.size(), read))
        << standard;
    // Exact equality, with no tolerance: the shortest text must still lead back to the very same
    // double.
    EXPECT_EQ(std::fabs(value), read) << standard;
  }
  EXPECT_EQ("1e+20", Written(number_text::WriteShortest, 1e20));
  EXPECT_EQ("(none)", Written(number_text::c_library::WriteShortest, std::nan("")));
  EXPECT_EQ("(none)", Written(number_text::c_library::WriteShortest, HUGE_VAL));
  // "2.75" needs four characters and there is room for three, so both ways must return null rather
  // than a cut text.
  char small[3];
  EXPECT_EQ(nullptr, number_text::c_library::WriteShortest(small, small + sizeof small, 2.75));
  EXPECT_EQ(nullptr, number_text::WriteShortest(small, small + sizeof small, 2.75));
}

TEST(NumberText, BothWaysReadTheSameTexts) {
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  // This is 1e-401, below the smallest subnormal double (about 4.9e-324), and must be refused; the
  // next, 1e-321, is still a subnormal and must be read.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string subnormal = "0." + std::string(320, '0') + "1";
  const Case cases[] = {
      {"0", true, 0.0},          {"12", true, 12.0},       {"1.", true, 1.0},     {".5", true, 0.5},
      {"2.80", true, 2.8},       {"1e3", true, 1000.0},    {"1E3", true, 1000.0}, {"0.1", true, 0.1},
      {"1e308", true, 1e308},    {"1e309", false, 0.0},    {"", false, 0.0},      {".", false, 0.0},
      {"e5", false, 0.0},        {"1e", false, 0.0},       {"-1", false, 0.0},    {"+1", false, 0.0},
      {"inf", false, 0.0},       {"nan", false, 0.0},      {"0x10", false, 0.0},  {" 1", false, 0.0},
      {"1 ", false, 0.0},        {tiny.c_str(), false, 0.0}, {subnormal.c_str(), true, 1e-321},
  };
  for (const Case& c : cases) {
    const char* end = c.text + std::strlen(c.text);
    // Both start from the same number, which no case expects, so the comparison of the two below
    // also holds for refused texts: both ways must leave the same value behind.
    double standard = -7.0;
    double cLibrary = -7.0;
    const bool standardRead = number_text::ReadDecimal(c.text, end, standard);
    EXPECT_EQ(c.number, standardRead) << c.text;
    EXPECT_EQ(standardRead, number_text::c_library::ReadDecimal(c.text, end, cLibrary)) << c.text;
    EXPECT_EQ(standard, cLibrary) << c.text;
    if (c.number) {
      EXPECT_EQ(c.value, standard) << c.text;
    }
  }
}

}  // namespace
