// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of reverse Polish programs: values, failures, error bits, the
// messages at row 22, and that the quick way gives what the step-by-step
// way gives.

#include "expr/fp_dialogue.h"
#include "expr/rpn_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine_test_support.h"
#include "platform/platform.h"

namespace {

using engine_test::SetParameters;
using engine_test::StartEngine;
using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;

struct Case {
  std::string rpn;
  double x;
  double y;
  bool ok;
  double value;
  expr::ErrorSet errors;
};

void ExpectEvaluations(const Case* cases, size_t count) {
  StartEngine();
  definition::ParameterEntry parameters[definition::kParameterCount];
  SetParameters(parameters, {{"A", 3.0}, {"Rate", 0.5}});
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    double result = -1.0;
    expr::ErrorSet errors = 0;
    bool ok = false;
    const bool waited = RunUntilKeysUsedUp(
        [&] { ok = expr::EvaluateRpn(c.rpn.c_str(), c.rpn.size(), parameters, c.x, c.y, result, errors); });
    ASSERT_FALSE(waited) << c.rpn;
    EXPECT_EQ(ok, c.ok) << c.rpn;
    EXPECT_DOUBLE_EQ(result, c.value) << c.rpn;
    EXPECT_EQ(errors, c.errors) << c.rpn;
  }
}

const double e = std::exp(1.0);

TEST(EvaluateRpn, NumbersNamesAndFunctions) {
  const Case cases[] = {
      {"2,X,SIN,*,Y,COS,2,^,*", 0.5, 1.0, true, 2 * std::sin(0.5) * std::cos(1.0) * std::cos(1.0), 0},
      {"10k", 0, 0, true, 10000, 0},
      {"3m", 0, 0, true, 0.003, 0},
      {"5u", 0, 0, true, 0.000005, 0},
      {"2M", 0, 0, true, 2000000, 0},
      {"1E3", 0, 0, true, 1000, 0},
      {"1E", 0, 0, true, 1, 0},
      {"2.", 0, 0, true, 2, 0},
      {"PAI", 0, 0, true, 3.1415926536, 0},
      {"A,A,*", 0, 0, true, 9, 0},
      {"a,rate,+", 0, 0, true, 3.5, 0},  // names are found whatever their case
      {"X,Y,-", 5, 2, true, 3, 0},
      {"X,Y,/", 1, 4, true, 0.25, 0},
      {"2,3,^", 0, 0, true, 8, 0},
      {"2,0,1,-,^", 0, 0, true, 0.5, 0},
      {"2,0,^", 0, 0, true, 1, 0},
      {"0,0,^", 0, 0, true, 1, 0},
      {"0,2,-,3,^", 0, 0, true, -8, 0},
      {"1,TAN", 0, 0, true, std::tan(1.0), 0},
      {"0.5,ASIN,0.5,ACOS,+", 0, 0, true, std::asin(0.5) + std::acos(0.5), 0},
      {"1,ATAN", 0, 0, true, std::atan(1.0), 0},
      {"1,EXP,LN", 0, 0, true, 1, 0},
      {"1000,LOG", 0, 0, true, 3, 0},
      {"4,SQRT", 0, 0, true, 2, 0},
      {"1,SINH", 0, 0, true, (e - 1 / e) / 2, 0},
      {"1,COSH", 0, 0, true, (e + 1 / e) / 2, 0},
      {"1,TANH", 0, 0, true, (e - 1 / e) / (e + 1 / e), 0},
      {"0,TANH", 0, 0, true, 0, 0},
      {"1000,TANH", 0, 0, true, 1, 0},  // no overflow on the way
      {"0,1000,-,TANH", 0, 0, true, -1, 0},
      {"1,2", 0, 0, true, 2, 0},  // what is left below the top does not count
  };
  ExpectEvaluations(cases, std::size(cases));
}

TEST(EvaluateRpn, DomainProblemsAndFailures) {
  const Case cases[] = {
      {"0,1,-,SQRT", 0, 0, true, 0, expr::NegativeSqrt},
      {"0,2,-,LOG", 0, 0, true, 0, expr::NegativeLog},
      {"0,2,-,LN,0,1,-,SQRT,+", 0, 0, true, 0, expr::NegativeLog | expr::NegativeSqrt},
      {"0,LN", 0, 0, false, 0, 0},
      {"X,LOG", 0, 0, false, 0, 0},
      {"0,1,-,SQRT,0,LN", 0, 0, false, 0, expr::NegativeSqrt},  // bits stay when it fails later
      {"2,2.005,^", 0, 0, false, 0, 0},                         // nearly whole: no message
      {"2,40000,^", 0, 0, false, 0, 0},
      {"2,0,40000,-,^", 0, 0, false, 0, 0},
      {"", 0, 0, false, 0, 0},
  };
  ExpectEvaluations(cases, std::size(cases));
}

TEST(EvaluateRpn, MalformedProgramsFail) {
  std::string ones31 = "1";
  for (int i = 1; i < 31; ++i) ones31 += ",1";
  const Case cases[] = {
      {"+", 0, 0, false, 0, 0},
      {"1,+", 0, 0, false, 0, 0},
      {"SIN", 0, 0, false, 0, 0},
      {",", 0, 0, false, 0, 0},
      {"1,,2", 0, 0, false, 0, 0},
      {"1,2,", 0, 0, true, 2, 0},  // a comma at the end ends the program
      {"x", 0, 0, false, 0, 0},    // X and Y are capitals
      {"sin", 0, 0, false, 0, 0},
      {"Q", 0, 0, false, 0, 0},
      {"1e3", 0, 0, false, 0, 0},
      {"2X", 0, 0, false, 0, 0},
      {"1E999", 0, 0, false, 0, 0},
      {std::string(40, '3'), 0, 0, true, 3333333333333333333333333333333333333333.0, 0},
      {std::string(41, '3'), 0, 0, false, 0, 0},
      {ones31, 0, 0, true, 1, 0},
      {ones31 + ",1", 0, 0, false, 0, 0},  // a 32nd value
      {std::string(102, '1'), 0, 0, false, 0, 0},
  };
  ExpectEvaluations(cases, std::size(cases));
}

TEST(EvaluateRpn, DivisionByZeroWaitsForAKeyAtRow22) {
  StartEngine();
  definition::ParameterEntry parameters[definition::kParameterCount];
  double result = -1.0;
  expr::ErrorSet errors = 0;
  EXPECT_TRUE(RunUntilKeysUsedUp([&] { expr::EvaluateRpn("X,Y,/", 6, parameters, 1.0, 0.0, result, errors); }));
  EXPECT_EQ(ScreenRow(22), "     0 で割ろうとした");
  EXPECT_EQ(platform::BeepCount(), 1);

  StartEngine("a");
  EXPECT_FALSE(expr::EvaluateRpn("X,Y,/", 6, parameters, 1.0, 0.0, result, errors));
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(ScreenRow(22), "");
}

TEST(EvaluateRpn, APowerThatIsNotWholeWaitsForAKeyAtRow22) {
  StartEngine();
  definition::ParameterEntry parameters[definition::kParameterCount];
  double result = -1.0;
  expr::ErrorSet errors = 0;
  EXPECT_TRUE(RunUntilKeysUsedUp([&] { expr::EvaluateRpn("2,2.5,^", 8, parameters, 0, 0, result, errors); }));
  EXPECT_EQ(ScreenRow(22), "      ^ は整数のべき乗であること");

  StartEngine("a");
  EXPECT_FALSE(expr::EvaluateRpn("2,2.5,^", 8, parameters, 0, 0, result, errors));
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(ScreenRow(22), "");  // erased whole
}

// The quick way must give the step-by-step way's values bit for bit, over
// programs that exercise every operation, and the same bits and failures.
TEST(EvaluateRpnCode, GivesWhatTheStepByStepWayGives) {
  // Y to go on at each floating-point question of the careful way.
  StartEngine(std::string(64, 'Y'));
  definition::ParameterEntry parameters[definition::kParameterCount];
  SetParameters(parameters, {{"A", 1.25}, {"B", -0.75}, {"C", 3.0}});
  const char* programs[] = {
      "2,X,SIN,*,Y,COS,2,^,*",
      "A,X,*,SIN,B,Y,*,COS,+,C,*",
      "X,Y,*,EXP,1,+,LN,X,SQRT,-",
      "X,2,^,Y,2,^,+,SQRT,SINH,X,COSH,/,Y,TANH,-",
      "X,TAN,Y,ATAN,*,X,0.5,*,ASIN,+,Y,0.25,*,ACOS,-",
      "X,Y,/,1k,*,2m,+,3u,-,4M,/",
      "X,0,3,-,^,Y,LOG,+",
      "PAI,X,*,C,^,A,B,-,*",
      "X,Y,*,1k,/,1,+,32767,^",            // long powers, remembered after the first time
      "1,X,Y,*,1k,/,-,0,32767,-,^,X,1k,/,1,+,0,3001,-,^,+",
      "0.9,X,1,*,+,377,^",                  // a negative base that underflows, after positive ones
  };
  const double points[][2] = {{0.5, 1.0}, {1.75, -2.0}, {0.1, 3.9}, {1.9, 0.3}, {1.0, 1.0}, {0, 0}, {-1, -2}};
  for (const char* program : programs) {
    expr::RpnCode code;
    expr::DecodeRpn(program, std::strlen(program), parameters, code);
    EXPECT_TRUE(code.straight) << program;
    for (const auto& point : points) {
      double quick = 0.0;
      double careful = 0.0;
      expr::ErrorSet quickErrors = 0;
      expr::ErrorSet carefulErrors = 0;
      // A question answered before changes the next product: both ways
      // start with none pending.
      expr::InitFpDialogue();
      const bool quickOk = expr::EvaluateRpnCode(code, parameters, point[0], point[1], quick, quickErrors);
      expr::InitFpDialogue();
      const bool carefulOk =
          expr::EvaluateRpnStepByStep(code, parameters, point[0], point[1], careful, carefulErrors);
      EXPECT_EQ(quickOk, carefulOk) << program;
      EXPECT_EQ(std::memcmp(&quick, &careful, sizeof quick), 0) << program << " " << quick << " " << careful;
      EXPECT_EQ(quickErrors, carefulErrors) << program;
    }
  }
}

// A program evaluated again and again, as along a grid line: values of a
// function for the same argument may be reused, but never across a change
// of sign of zero, and never where the computation raised an exception.
TEST(EvaluateRpnCode, RepeatedArgumentsGiveTheSameAsTheFirstTime) {
  StartEngine("yy");
  definition::ParameterEntry parameters[definition::kParameterCount];
  expr::RpnCode code;
  expr::DecodeRpn("X,SIN,Y,COS,*", 14, parameters, code);
  const double points[][2] = {{0.5, 1.0}, {0.75, 1.0}, {0.75, 1.0}, {0.0, 1.0}, {-0.0, 1.0}, {-0.0, -0.0}};
  for (const auto& point : points) {
    double quick = 0.0;
    double careful = 0.0;
    expr::ErrorSet errors = 0;
    expr::EvaluateRpnCode(code, parameters, point[0], point[1], quick, errors);
    expr::EvaluateRpnStepByStep(code, parameters, point[0], point[1], careful, errors);
    EXPECT_EQ(std::memcmp(&quick, &careful, sizeof quick), 0) << point[0] << " " << point[1];
  }
  EXPECT_TRUE(std::signbit(std::sin(-0.0)));

  // The product consumes each dialogue, so the next evaluation may go the
  // quick way again.
  expr::DecodeRpn("X,EXP,1,*", 9, parameters, code);
  for (int i = 0; i < 2; ++i) {
    double result = 0.0;
    expr::ErrorSet errors = 0;
    EXPECT_TRUE(expr::EvaluateRpnCode(code, parameters, 1000.0, 0, result, errors));
    EXPECT_EQ(result, 1E200);
    EXPECT_EQ(errors, expr::FpOverflow);  // a dialogue each time
  }
  EXPECT_EQ(platform::BeepCount(), 2);
}

// Flags raised by other work before an evaluation are not its own.
TEST(EvaluateRpnCode, IgnoresFlagsRaisedBeforeIt) {
  StartEngine();
  definition::ParameterEntry parameters[definition::kParameterCount];
  double result = 0.0;
  expr::ErrorSet errors = 0;
  volatile double huge = 1e300;
  volatile double product = huge * huge;  // raises the overflow flag
  (void)product;
  bool ok = false;
  EXPECT_FALSE(RunUntilKeysUsedUp([&] { ok = expr::EvaluateRpn("X,2,*", 6, parameters, 1.5, 0, result, errors); }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(result, 3.0);
  EXPECT_EQ(errors, 0);
}

}  // namespace
