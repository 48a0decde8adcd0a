// SPDX-License-Identifier: GPL-3.0-or-later
// Whole powers: whatever the evaluation skips or remembers, the value, the
// dialogues (one for every step that raises a reported exception) and the
// error bits are those of carrying out every step on its own.

#include "expr/whole_power.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "engine_test_support.h"
#include "expr/evaluation_waits.h"
#include "expr/fp_dialogue.h"
#include "expr/rpn_evaluation.h"
#include "platform/platform.h"

namespace {

using engine_test::SetParameters;
using engine_test::StartEngine;
using test_support::RunUntilKeysUsedUp;

// Every step on its own, flags cleared before and tested after, as the
// power is defined.
struct StepByStep {
  double value{1.0};
  int dialogues{0};
  expr::ErrorSet errors{0};
};

StepByStep EveryStep(double a, int exponent) {
  StepByStep result;
  volatile double base = a;  // 1 / a again at every step
  const int steps = exponent > 0 ? exponent : -exponent;
  for (int k = 0; k < steps; ++k) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const double b = base;
    result.value = exponent > 0 ? result.value * b : result.value * (1.0 / b);
    volatile double done = result.value;
    (void)done;
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    if (raised == 0) continue;
    ++result.dialogues;
    const expr::ErrorBit bit = (raised & FE_INVALID)     ? expr::FpInvalid
                               : (raised & FE_DIVBYZERO) ? expr::FpZeroDivide
                               : (raised & FE_OVERFLOW)  ? expr::FpOverflow
                                                         : expr::FpUnderflow;
    result.errors = static_cast<expr::ErrorSet>(result.errors | bit);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  return result;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
  const char* what;
  double base;
  int exponent;
};

const Case kCases[] = {
    {"underflow down to the least denormal, which rounding keeps", 0.75, 4000},
    {"a long way through the denormals", 0.9773, 32767},
    {"stuck on a denormal that rounding keeps", 0.9, 32767},
    {"the same with the sign changing", -0.9, 32767},
    {"just into the denormals", 0.9786, 32767},
    {"the sign changing at the least denormal", -0.75, 3001},
    {"the same, an even count", -0.75, 3000},
    {"1 / 0 at every step", 0.0, -40},
    {"1 / -0 at every step", -0.0, -41},
    {"one overflow, then infinity", 1.5, 3000},
    {"one overflow, then infinities of both signs", -1.5, 3001},
    {"exact halves, one underflow to 0", 0.5, 1100},
    {"the same by 1 / a", 2.0, -1100},
    {"1 / a overflows at every step", 1e-310, -70},
    {"no exception, no repetition", 1.0001, 32767},
    {"no exception, close to an overflow", 1.0216, 32767},
    {"1 from the first step on", 1.0, 32767},
    {"1 and -1 in turn", -1.0, 32767},
    {"a short power", 0.001, 63},
    {"a short power by 1 / a", 1e-300, -60},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), 500},
};

// "A,N,^" with A the base, through both ways of evaluating, each with
// nothing remembered and then remembered: one key per dialogue is just
// enough, and the value is the one of every step carried out.
TEST(WholePower, EvaluationsGiveWhatEveryStepGives) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const StepByStep expected = EveryStep(c.base, c.exponent);
    const std::string rpn = "A," + std::string(c.exponent < 0 ? "0," : "") + std::to_string(std::abs(c.exponent)) +
                            (c.exponent < 0 ? ",-" : "") + ",^";
    struct Way {
      const char* name;
      bool fresh;
      bool quick;
    };
    for (const Way& way : {Way{"step by step", true, false}, Way{"step by step, remembered", false, false},
                           Way{"quick", true, true}, Way{"quick, remembered", false, true}}) {
      SCOPED_TRACE(way.name);
      if (way.fresh) expr::ForgetWholePowers();
      StartEngine(std::string(static_cast<size_t>(expected.dialogues), 'y'));
      definition::ParameterEntry parameters[definition::kParameterCount];
      SetParameters(parameters, {{"A", c.base}});
      expr::RpnCode code;
      expr::DecodeRpn(rpn.c_str(), rpn.size(), parameters, code);
      double result = -1.0;
      expr::ErrorSet errors = 0;
      bool ok = false;
      const bool waited = RunUntilKeysUsedUp([&] {
        ok = way.quick ? expr::EvaluateRpnCode(code, parameters, 0, 0, result, errors)
                       : expr::EvaluateRpnStepByStep(code, parameters, 0, 0, result, errors);
      });
      ASSERT_FALSE(waited);
      EXPECT_TRUE(ok);
      EXPECT_TRUE(SameBits(result, expected.value)) << result << " " << expected.value;
      EXPECT_EQ(errors, expected.errors);
      EXPECT_EQ(platform::BeepCount(), expected.dialogues);
    }
    if (expected.dialogues > 0) {
      // One key less: the last dialogue waits.
      StartEngine(std::string(static_cast<size_t>(expected.dialogues - 1), 'y'));
      double value = 0.0;
      EXPECT_TRUE(RunUntilKeysUsedUp([&] { expr::WholePowerStepByStep(c.base, c.exponent, value); }));
    }
  }
}

// Bases and exponents drawn at random (always the same ones), so that
// repetitions and exceptions fall anywhere in the blocks of steps.
TEST(WholePower, RandomPowersGiveWhatEveryStepGives) {
  std::mt19937 random(20261219);
  std::uniform_real_distribution<double> nearOne(-1.05, 1.05);
  std::uniform_int_distribution<int> exponents(-3000, 3000);
  const double special[] = {0.0, -0.0, 1e-310, -3e-320, 1e300, -1e300, 0.5, -2.0};
  expr::ForgetWholePowers();
  for (int n = 0; n < 120; ++n) {
    const double a = n % 10 == 0 ? special[(n / 10) % std::size(special)] : nearOne(random);
    const int exponent = exponents(random);
    SCOPED_TRACE(std::to_string(a) + "^" + std::to_string(exponent));
    const StepByStep expected = EveryStep(a, exponent);
    StartEngine(std::string(static_cast<size_t>(expected.dialogues), 'y'));
    double value = 0.0;
    bool ok = false;
    ASSERT_FALSE(RunUntilKeysUsedUp([&] { ok = expr::WholePowerStepByStep(a, exponent, value); }));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(SameBits(value, expected.value)) << value << " " << expected.value;
    EXPECT_EQ(platform::BeepCount(), expected.dialogues);
    EXPECT_EQ(expr::DialogueErrors(), expected.errors);
    if (expected.dialogues == 0) {
      double quick = 0.0;
      EXPECT_TRUE(expr::WholePower(a, exponent, quick));
      EXPECT_TRUE(SameBits(quick, expected.value));
    }
  }
}

// Each answer counts: Y goes on; N is kept for the next multiplication,
// however many dialogues came in a row.
TEST(WholePower, TheLastAnswerOfARunIsTheOneThatCounts) {
  StartEngine(std::string(39, 'y') + "n");
  double value = 0.0;
  EXPECT_TRUE(expr::WholePowerStepByStep(0.0, -40, value));
  EXPECT_TRUE(std::isinf(value));
  EXPECT_TRUE(expr::FpExceptionPending());
  double product = 2.0;
  EXPECT_TRUE(expr::ConsumeFpDialogue(product));  // the N stops the evaluation there
  EXPECT_EQ(product, 1E200);

  StartEngine("n" + std::string(39, 'y'));
  EXPECT_TRUE(expr::WholePowerStepByStep(0.0, -40, value));
  product = 2.0;
  EXPECT_FALSE(expr::ConsumeFpDialogue(product));
}

// While a surface is computed, E or Esc at one of the dialogues of a power
// ends it there; elsewhere it is an answer like N.
TEST(WholePower, EOrEscAtADialogueStopsTheDrawing) {
  for (const char* stop : {"E", "e", "{Esc}"}) {
    SCOPED_TRACE(stop);
    StartEngine(std::string("yy") + stop);
    expr::AllowStopAtWaits(true);
    double value = 0.0;
    EXPECT_FALSE(expr::WholePowerStepByStep(0.0, -40, value));
    EXPECT_TRUE(expr::StopAtWaitRequested());
    EXPECT_EQ(platform::BeepCount(), 3);
    expr::AllowStopAtWaits(false);
    EXPECT_FALSE(expr::StopAtWaitRequested());
  }
  StartEngine("yyE");
  double value = 0.0;
  EXPECT_TRUE(RunUntilKeysUsedUp([&] { expr::WholePowerStepByStep(0.0, -40, value); }));
  EXPECT_EQ(platform::BeepCount(), 4);  // the fourth dialogue waits for its key
}

}  // namespace
