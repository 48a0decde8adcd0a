// SPDX-License-Identifier: GPL-3.0-or-later
// The exception flags found from operands and results (the web page's
// way) against those the processor and the C library raise here, for
// operands all over the range and crowded where a flag begins: the
// smallest normal number, the largest, the infinities and NaN.

#include "expr/fp_operations.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using expr::fp::Library;

constexpr int kReported = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

double FromBits(uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The processor's flags for one operation, its operands read and its
// result written where the compiler cannot move them.
template <typename Operation>
int HardwareFlags(Operation operation) {
  std::feclearexcept(FE_ALL_EXCEPT);
  operation();
  const int raised = std::fetestexcept(kReported);
  std::feclearexcept(FE_ALL_EXCEPT);
  return raised;
}

// Values where flags begin, both signs, and values of every size.
std::vector<double> Operands() {
  std::vector<double> values = {0.0,
                                DBL_TRUE_MIN,
                                3 * DBL_TRUE_MIN,
                                DBL_MIN - DBL_TRUE_MIN,
                                DBL_MIN,
                                std::nextafter(DBL_MIN, 1.0),
                                1e-310,
                                1e-300,
                                1e-200,
                                1e-160,
                                0x1p-537,
                                0.5,
                                1.0 - DBL_EPSILON / 2,
                                1.0,
                                1.0 + DBL_EPSILON,
                                3.0,
                                1e160,
                                1e200,
                                0x1p537,
                                1e308,
                                DBL_MAX,
                                INFINITY,
                                NAN};
  const size_t count = values.size();
  for (size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  std::mt19937_64 random(26);
  for (int i = 0; i < 300; ++i) values.push_back(FromBits(random()));
  return values;
}

// Pairs whose product or quotient lies around the smallest normal number:
// mantissas at random (some with few bits, whose results may be exact),
// exponents adding up near -1022.
std::vector<std::pair<double, double>> NearTheDenormals(bool quotients) {
  std::mt19937_64 random(1022);
  std::vector<std::pair<double, double>> pairs;
  for (int i = 0; i < 200000; ++i) {
    auto mantissa = [&] {
      const uint64_t bits = random();
      const int kept = static_cast<int>(bits % 53);
      const uint64_t fraction = (bits >> 11) & (~uint64_t{0} >> (64 - 52)) & ~((uint64_t{1} << (52 - kept)) - 1);
      return FromBits(0x3FF0000000000000ull | fraction) * ((bits >> 63) != 0 ? -1.0 : 1.0);
    };
    const int total = -1022 - static_cast<int>(random() % 60) + 3;  // the exponent of the result
    const int exponentA = static_cast<int>(random() % 1000) - 500;
    const int exponentB = quotients ? exponentA - total : total - exponentA;
    pairs.emplace_back(std::ldexp(mantissa(), exponentA), std::ldexp(mantissa(), exponentB));
  }
  // Exact values just below the smallest normal number that do and do not
  // round to it in 53 bits (tiny after rounding, as the processor sees it).
  pairs.emplace_back(1.0 + DBL_EPSILON, DBL_MIN - DBL_TRUE_MIN);
  pairs.emplace_back(1.0 - DBL_EPSILON / 2, DBL_MIN);
  pairs.emplace_back(DBL_MIN, 1.0 + DBL_EPSILON);
  return pairs;
}

TEST(FpOperations, ArithmeticFlagsAreTheProcessors) {
  const std::vector<double> values = Operands();
  std::vector<std::pair<double, double>> pairs;
  for (double a : values) {
    for (double b : values) pairs.emplace_back(a, b);
  }
  for (auto [a, b] : NearTheDenormals(false)) pairs.emplace_back(a, b);
  const std::vector<std::pair<double, double>> quotients = NearTheDenormals(true);
  int checked = 0;
  for (size_t i = 0; i < pairs.size() + quotients.size(); ++i) {
    const bool fromQuotients = i >= pairs.size();
    const auto [a, b] = fromQuotients ? quotients[i - pairs.size()] : pairs[i];
    volatile double x = a;
    volatile double y = b;
    volatile double result = 0.0;
    if (!fromQuotients) {
      const int sum = HardwareFlags([&] { result = x + y; });
      ASSERT_EQ(expr::fp::SumFlags(a, b, result), sum) << std::hexfloat << a << " + " << b;
      const int difference = HardwareFlags([&] { result = x - y; });
      ASSERT_EQ(expr::fp::SumFlags(a, -b, result), difference) << std::hexfloat << a << " - " << b;
      const int product = HardwareFlags([&] { result = x * y; });
      ASSERT_EQ(expr::fp::ProductFlags(a, b, result), product) << std::hexfloat << a << " * " << b;
      const int less = HardwareFlags([&] { result = x < y ? 1.0 : 0.0; });
      ASSERT_EQ(expr::fp::ComparisonFlags(a, b), less) << std::hexfloat << a << " < " << b;
    }
    const int quotient = HardwareFlags([&] { result = x / y; });
    ASSERT_EQ(expr::fp::QuotientFlags(a, b, result), quotient) << std::hexfloat << a << " / " << b;
    ++checked;
  }
  EXPECT_GT(checked, 400000);
}

TEST(FpOperations, SomeUnderflowsAreExact) {
  // The flag is raised only when a tiny result is not exact.
  EXPECT_EQ(expr::fp::ProductFlags(DBL_MIN, 0.5, DBL_MIN * 0.5), 0);
  EXPECT_EQ(expr::fp::ProductFlags(3 * DBL_TRUE_MIN, 0.5, 3 * DBL_TRUE_MIN * 0.5), expr::fp::kUnderflow);
  EXPECT_EQ(expr::fp::QuotientFlags(0x1p-1000, 0x1p70, 0x1p-1070), 0);
  EXPECT_EQ(expr::fp::QuotientFlags(DBL_MIN, 3.0, DBL_MIN / 3.0), expr::fp::kUnderflow);
}

TEST(FpOperations, LibraryFlagsAreTheCLibrarys) {
  struct Function {
    Library library;
    double (*function)(double);
    const char* name;
  };
  const Function functions[] = {
      {Library::Sin, [](double a) { return std::sin(a); }, "sin"},
      {Library::Cos, [](double a) { return std::cos(a); }, "cos"},
      {Library::Tan, [](double a) { return std::tan(a); }, "tan"},
      {Library::Asin, [](double a) { return std::asin(a); }, "asin"},
      {Library::Acos, [](double a) { return std::acos(a); }, "acos"},
      {Library::Atan, [](double a) { return std::atan(a); }, "atan"},
      {Library::Exp, [](double a) { return std::exp(a); }, "exp"},
      {Library::Log, [](double a) { return std::log(a); }, "log"},
      {Library::Log10, [](double a) { return std::log10(a); }, "log10"},
      {Library::Sqrt, [](double a) { return std::sqrt(a); }, "sqrt"},
      {Library::Tanh, [](double a) { return std::tanh(a); }, "tanh"},
  };
  std::vector<double> arguments = Operands();
  std::mt19937_64 random(745);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    // Where EXP overflows and underflows, at random and at every step of
    // the argument where the result crosses the smallest normal number.
    arguments.push_back(-746.0 + 40.0 * unit(random));
    arguments.push_back(709.0 + unit(random));
    arguments.push_back(std::ldexp(unit(random), -1000 - static_cast<int>(random() % 80)));
    arguments.push_back(1.0 + (unit(random) - 0.5) * 1e-12);
    arguments.push_back(-1.0 + (unit(random) - 0.5) * 1e-12);
  }
  const double lowestNormal = std::log(DBL_MIN);
  double step = lowestNormal;
  for (int i = 0; i < 2000; ++i) step = std::nextafter(step, -1000.0);
  for (int i = 0; i < 4000; ++i) {
    arguments.push_back(step);
    step = std::nextafter(step, 0.0);
  }
  for (const Function& f : functions) {
    for (double a : arguments) {
      volatile double x = a;
      volatile double result = 0.0;
      const int raised = HardwareFlags([&] { result = f.function(x); });
      ASSERT_EQ(expr::fp::LibraryFlags(f.library, a, result), raised) << f.name << "(" << std::hexfloat << a << ")";
    }
  }
}

// The steps of a power are a chain of products by one factor (a, or 1 / a)
// from 1, whose flags the page takes from the chain's last value alone: a
// chain in which any step raised one ends unusual.
TEST(FpOperations, AChainThatRaisedAFlagEndsUnusual) {
  std::mt19937_64 random(32767);
  std::uniform_real_distribution<double> near(0.3, 3.0);
  std::vector<double> bases = {0.0, -0.0, DBL_TRUE_MIN, DBL_MIN, 0x1p1023, DBL_MAX, INFINITY, NAN, 0.5, -2.0};
  for (int i = 0; i < 3000; ++i) bases.push_back(near(random) * (i % 2 == 0 ? 1.0 : -1.0));
  for (int i = 0; i < 300; ++i) bases.push_back(std::ldexp(near(random), static_cast<int>(random() % 2100) - 1050));
  int flagged = 0;
  for (double base : bases) {
    for (const bool inverse : {false, true}) {
      volatile double a = base;
      volatile double value = 1.0;
      const int steps = 1 + static_cast<int>(random() % 3000);
      const int raised = HardwareFlags([&] {
        for (int k = 0; k < steps; ++k) value = inverse ? value * (1.0 / a) : value * a;
      });
      if (raised == 0) continue;
      ++flagged;
      EXPECT_TRUE(expr::fp::detail::Unusual(value)) << std::hexfloat << base << (inverse ? " (inverse) " : " ") << steps;
    }
  }
  EXPECT_GT(flagged, 1000);
}

}  // namespace
