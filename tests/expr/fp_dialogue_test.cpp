// SPDX-License-Identifier: GPL-3.0-or-later
// Floating-point exceptions during evaluations: the dialogue line, the
// answers Y and N, and their effect at the next multiplication.

#include "expr/fp_dialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "expr/rpn_evaluation.h"
#include "platform/dos.h"
#include "platform/platform.h"

namespace {

using engine_test::StartEngine;
using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;

// Runs short reverse Polish programs through EvaluateRpn on a headless screen with scripted keys,
// and compares the success flag, the result and the error bits with expected values. Evaluate
// gathers these three outputs, so a table row can hold a whole expected outcome. A new StartEngine
// sets up the keys for each scenario. Evaluations that follow it without another start share the
// dialogue's pending answer, which the tests with several evaluations in a row depend on.
struct Evaluation {
  bool ok;
  double result;
  expr::ErrorSet errors;
};

// The result starts at -1.0, so an expected 0.0 proves that the evaluation wrote it. Nothing fills
// the static table, so the programs here use numbers, X, functions and operators but no parameter
// names.
Evaluation Evaluate(const std::string& rpn, double x = 0.0) {
  static definition::ParameterEntry parameters[definition::kParameterCount];
  Evaluation evaluation{false, -1.0, 0};
  evaluation.ok = expr::EvaluateRpn(rpn.c_str(), rpn.size(), parameters, x, 0.0, evaluation.result, evaluation.errors);
  return evaluation;
}

TEST(FpDialogue, AsksOnRow25AndErasesItsLine) {
  struct Case {
    const char* rpn;
    const char* line;
  };
  const Case cases[] = {
      {"2,ASIN", "   計算エラーが発生した！  Invalid80x87   続けますか Y/N:"},
      {"1E200,1E200,*", "   計算エラーが発生した！  Overflow   続けますか Y/N:"},
      {"0,LN,1,+", ""},  // fails before anything is computed
      {"0,800,-,EXP", "   計算エラーが発生した！  Underflow   続けますか Y/N:"},
      {"0,0,1,-,^", "   計算エラーが発生した！  ZeroDiv   続けますか Y/N:"},
      {"1E306k", "   計算エラーが発生した！  Overflow   続けますか Y/N:"},
  };
  for (const Case& c : cases) {
    StartEngine();
    // No keys are scripted, so a dialogue runs out of input and its line is still on the screen
    // for the check below.
    const bool waited = RunUntilKeysUsedUp([&] { Evaluate(c.rpn); });
    EXPECT_EQ(waited, c.line[0] != '\0') << c.rpn;
    EXPECT_EQ(ScreenRow(25), c.line) << c.rpn;
    if (waited) {
      EXPECT_EQ(platform::BeepCount(), 1) << c.rpn;
    }
  }
  StartEngine("y");
  Evaluate("2,ASIN");
  EXPECT_EQ(ScreenRow(25), "");
}

TEST(FpDialogue, TheProductAfterADialogueIsReplaced) {
  struct Case {
    const char* keys;
    const char* rpn;
    double x;
    Evaluation expected;
  };
  // A product that follows yes becomes a fixed value chosen by the kind of error: 0 * 3 after the
  // underflow gives 1E-200, not 0. An overflowing product raises the dialogue itself and is
  // replaced at once.
  const Case cases[] = {
      {"y", "1E200,1E200,*", 0, {true, 1E200, expr::FpOverflow}},
      {"Y", "1E200,1E200,*", 0, {true, 1E200, expr::FpOverflow}},
      {"n", "1E200,1E200,*", 0, {false, 0.0, expr::FpOverflow}},
      {"{Down}", "1E200,1E200,*", 0, {false, 0.0, expr::FpOverflow}},  // any other key is no
      {"y", "0,800,-,EXP,3,*", 0, {true, 1E-200, expr::FpUnderflow}},
      {"y", "X,0,1,-,^,2,*", 0, {true, 1E200, expr::FpZeroDivide}},
      {"y", "2,ASIN,2,*", 0, {true, 0.0, expr::FpInvalid}},
      {"n", "2,ASIN,2,*", 0, {false, 0.0, expr::FpInvalid}},
  };
  for (const Case& c : cases) {
    StartEngine(c.keys);
    const Evaluation e = Evaluate(c.rpn, c.x);
    EXPECT_EQ(e.ok, c.expected.ok) << c.keys << " " << c.rpn;
    EXPECT_EQ(e.result, c.expected.result) << c.keys << " " << c.rpn;
    EXPECT_EQ(e.errors, c.expected.errors) << c.keys << " " << c.rpn;
  }
}

// The answer takes effect at the next multiplication, which may come in a
// later evaluation; other operations leave it pending.
TEST(FpDialogue, TheAnswerWaitsForTheNextMultiplication) {
  StartEngine("n");
  const Evaluation arcSine = Evaluate("2,ASIN");
  EXPECT_TRUE(arcSine.ok);
  // NaN is unequal even to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(arcSine.result));
  EXPECT_EQ(arcSine.errors, expr::FpInvalid);
  const Evaluation sum = Evaluate("2,3,+");
  EXPECT_TRUE(sum.ok);
  EXPECT_EQ(sum.result, 5.0);
  EXPECT_EQ(sum.errors, 0);  // the bit went with the evaluation that had the dialogue
  const Evaluation stopped = Evaluate("2,3,*");
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.result, 0.0);
  // The refusal was used up by the product before, so this one is computed normally.
  const Evaluation again = Evaluate("2,3,*");
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.result, 6.0);

  StartEngine("y");
  Evaluate("2,ASIN");
  const Evaluation replaced = Evaluate("2,3,*");
  EXPECT_TRUE(replaced.ok);
  EXPECT_EQ(replaced.result, 0.0);
  EXPECT_EQ(Evaluate("2,3,*").result, 6.0);
}

TEST(FpDialogue, EachStepOfANegativePowerIsReported) {
  StartEngine("yyy");
  // The exponent is 0 - 3 = -3 and X is 0, so each of the three steps divides by zero and takes
  // one y.
  const Evaluation e = Evaluate("X,0,3,-,^", 0.0);
  EXPECT_EQ(platform::BeepCount(), 3);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.errors, expr::FpZeroDivide);

  StartEngine("yy");
  EXPECT_TRUE(RunUntilKeysUsedUp([] { Evaluate("X,0,3,-,^", 0.0); }));  // waits for the third answer
}

TEST(FpDialogue, AnExtendedKeyIsOneAnswer) {
  // DOS delivers an extended key as two characters. If the dialogue read just the first, ReadKey
  // below would return the second instead of q.
  StartEngine("{Down}q");
  Evaluate("2,ASIN");
  EXPECT_EQ(dos::ReadKey(), 'q');
}

}  // namespace
