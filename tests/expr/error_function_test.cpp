// SPDX-License-Identifier: GPL-3.0-or-later
// The error function: its table, built once with its console lines, and the
// values looked up in it.

#include "expr/error_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_test_support.h"
#include "expr/rpn_evaluation.h"
#include "platform/platform.h"

namespace {

using engine_test::StartEngine;
using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;

void FillRows() {
  for (int row = 12; row <= 14; ++row) {
    console_text::GotoXY(0, row);
    console_text::WriteText(std::string(79, 'a').c_str());
  }
}

// The lines the build writes are gone afterwards: exactly the cells they
// and the progress bar took are blank.
TEST(ErfTable, IsBuiltOnFirstUseWithItsConsoleLinesThenErased) {
  StartEngine();
  FillRows();
  EXPECT_FALSE(expr::ErfTableBuilt());
  expr::ErfLookup(0.5);
  EXPECT_TRUE(expr::ErfTableBuilt());
  EXPECT_EQ(platform::BeepCount(), 2);
  const std::string a35(35, 'a');
  EXPECT_EQ(ScreenRow(12), a35 + std::string(21, ' ') + std::string(23, 'a'));
  EXPECT_EQ(ScreenRow(13), a35 + std::string(21, ' ') + std::string(23, 'a'));
  EXPECT_EQ(ScreenRow(14), a35 + std::string(20, ' ') + std::string(24, 'a'));

  FillRows();
  expr::ErfLookup(1.0);
  EXPECT_EQ(platform::BeepCount(), 2);
  EXPECT_EQ(ScreenRow(12), std::string(79, 'a'));
  EXPECT_EQ(ScreenRow(14), std::string(79, 'a'));
}

TEST(ErfTable, HoldsTheErrorFunction) {
  StartEngine();
  expr::ErfLookup(0.0);
  for (int k = 0; k <= 2000; ++k) {
    // The last part of each step from entry 1501 on is left out.
    const double tolerance = k <= 1500 ? 1e-10 : 1e-8;
    ASSERT_NEAR(expr::ErfTableEntry(k), std::erf(k / 400.0), tolerance) << k;
  }
  EXPECT_LT(expr::ErfTableEntry(2000), std::erf(5.0));
}

TEST(ErfLookup, ValuesFromTheTable) {
  StartEngine();
  expr::ErfLookup(0.0);
  struct Case {
    double a;
    double value;
  };
  const Case cases[] = {
      {0.0, 0.0},
      {0.5, expr::ErfTableEntry(200)},
      {1.0, expr::ErfTableEntry(400)},
      {0.125, expr::ErfTableEntry(50)},  // 400 x 0.125 = 50: nothing to correct
      {4.9999, expr::ErfTableEntry(2000)},
      {4.9975, expr::ErfTableEntry(2000)},
      {5.0, 0.9999999999},
      {7.0, 0.9999999999},
  };
  for (const Case& c : cases) EXPECT_EQ(expr::ErfLookup(c.a), c.value) << c.a;
  EXPECT_NEAR(expr::ErfLookup(0.5), 0.5204998778, 1e-10);
  EXPECT_NEAR(expr::ErfLookup(1.0), 0.8427007929, 1e-10);
  // Between entries the value is in effect the nearest entry's.
  EXPECT_NEAR(expr::ErfLookup(0.5012), expr::ErfTableEntry(200), 1e-8);
  EXPECT_NEAR(expr::ErfLookup(0.5013), expr::ErfTableEntry(201), 1e-8);
}

TEST(ErfLookup, ANegativeArgumentBeepsAndGivesZero) {
  StartEngine();
  expr::ErfLookup(0.0);
  const int beeps = platform::BeepCount();
  console_text::GotoXY(0, 20);
  definition::ParameterEntry parameters[definition::kParameterCount];
  double result = -1.0;
  expr::ErrorSet errors = 0;
  bool ok = false;
  EXPECT_FALSE(RunUntilKeysUsedUp(
      [&] { ok = expr::EvaluateRpn("0,1,-,ERF,1,+", 14, parameters, 0, 0, result, errors); }));
  EXPECT_TRUE(ok);  // the evaluation goes on with 0.0
  EXPECT_EQ(result, 1.0);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_EQ(ScreenRow(20), " Error Function は正の引数をとるべし");
}

}  // namespace
