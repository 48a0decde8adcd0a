// SPDX-License-Identifier: GPL-3.0-or-later
// Checking and compiling a definition: every message, the trial evaluation,
// the order of the parameters and their dependencies on X and Y.

#include "expr/definition_compiler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine_test_support.h"

namespace {

using definition::Definition;
using engine_test::StartEngine;
using engine_test::Utf8;
using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;

struct NamedFormula {
  const char* name;
  const char* formula;
};

// The built-in definition with these parameters from entry 0 on and no
// others.
Definition WithParameters(std::initializer_list<NamedFormula> named) {
  Definition d = definition::BuiltInDefinition();
  for (definition::ParameterEntry& entry : d.parameters) entry = definition::ParameterEntry{};
  int k = 0;
  for (const NamedFormula& n : named) {
    fixed_text::Copy(d.parameters[k].name, n.name);
    fixed_text::Copy(d.parameters[k].formula, n.formula);
    ++k;
  }
  return d;
}

// Compiles; true when it stopped for a message (the screen keeps it).
bool CompileStopsForAMessage(Definition& d, bool* compiled = nullptr) {
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  bool ok = false;
  const bool waited = RunUntilKeysUsedUp([&] { ok = expr::CompileDefinition(d, surfaceRpn, errors); });
  if (compiled != nullptr) *compiled = ok;
  return waited;
}

std::string MessageRow() { return ScreenRow(25); }

TEST(CompileDefinition, TheBuiltInDefinitionCompiles) {
  StartEngine();
  Definition d = definition::BuiltInDefinition();
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  EXPECT_TRUE(expr::CompileDefinition(d, surfaceRpn, errors));
  EXPECT_EQ(Utf8(surfaceRpn), "2,X,SIN,*,Y,COS,2,^,*");
  for (const definition::ParameterEntry& entry : d.parameters) {
    EXPECT_EQ(Utf8(entry.rpn), "2.0");
    EXPECT_EQ(entry.value, 2.0);
  }
  EXPECT_EQ(errors, 0);
}

TEST(CompileDefinition, ReservedParameterNamesAreRefused) {
  struct Case {
    const char* name;
    bool refused;
  };
  const Case cases[] = {
      {"x", true},  {"Y", true},     {"z", true},  {"Pai", true}, {"sqrt", true},  {"Erf", true},
      {"TANH", true}, {"ln", true},  {"XY", false}, {"Z1", false}, {"Sine", false}, {"", false},
  };
  for (const Case& c : cases) {
    StartEngine();
    Definition d = WithParameters({{"A", "1"}, {c.name, "2"}});
    bool compiled = false;
    EXPECT_EQ(CompileStopsForAMessage(d, &compiled), c.refused) << c.name;
    if (c.refused) {
      EXPECT_EQ(MessageRow(), "     Param Name Error: X,Y,Z,PAI や 組込関数名 は使えない") << c.name;
    } else {
      EXPECT_TRUE(compiled) << c.name;
    }
  }
}

TEST(CompileDefinition, ASurfaceFormulaErrorShowsItsPartsCutAt81Bytes) {
  StartEngine();
  Definition d = definition::BuiltInDefinition();
  fixed_text::Copy(d.formula, "2*Sin(x");
  EXPECT_TRUE(CompileStopsForAMessage(d));
  // 81 bytes from column 5: the end runs on into the next row.
  EXPECT_EQ(MessageRow(), "      RPN 変換エラー、計算式が間違っているのでは？  \"2*Sin(x\",\"2,X\",\"X Internal");
  EXPECT_EQ(ScreenRow(26), "Stack");

  StartEngine("a");
  fixed_text::Copy(d.formula, "Z");
  bool compiled = true;
  EXPECT_FALSE(CompileStopsForAMessage(d, &compiled));
  EXPECT_FALSE(compiled);
  EXPECT_EQ(MessageRow(), "");  // the message is gone after the key
}

TEST(CompileDefinition, AxisChecks) {
  struct Case {
    int axis;
    double low;
    double high;
    double tick;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {0, 1, 1, 1, "      X 軸設定ミス"},  {0, 2, 1, 1, "      X 軸設定ミス"},
      {0, 0, 100, 0, "      X 軸設定ミス"}, {0, 0, 100, 1, ""},  // exactly 100 ticks
      {0, 0, 100, 0.5, "      X 軸設定ミス"}, {0, 0, 100, -1, ""},
      {1, 0, 1, 0, "      Y 軸設定ミス"},  {2, 3, -3, 1, "      Z 軸設定ミス"},
  };
  for (const Case& c : cases) {
    StartEngine();
    Definition d = definition::BuiltInDefinition();
    d.axes[c.axis].low = c.low;
    d.axes[c.axis].high = c.high;
    d.axes[c.axis].tick = c.tick;
    const bool stopped = CompileStopsForAMessage(d);
    EXPECT_EQ(stopped, c.message[0] != '\0') << c.axis << " " << c.low << " " << c.high << " " << c.tick;
    if (stopped) {
      EXPECT_EQ(MessageRow(), c.message);
    }
  }
}

TEST(CompileDefinition, AParameterFormulaErrorNamesTheEntry) {
  const std::string sum21 = "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1";  // a program of 81 bytes
  const std::string sum22 = sum21 + "+1";                                  // 85 bytes
  struct Case {
    std::string formula;
    std::string row25;
    std::string row26;  // the message is cut at 89 bytes; from column 5 it runs on
  };
  const Case cases[] = {
      {"X*", "      No=03 係数がおかしい RPN に変換不可 X*'", ""},
      {"(X", "      No=03 係数がおかしい RPN に変換不可 (X' X Internal Stack Error", ""},
      {sum22, "      No=03 係数がおかしい RPN に変換不可 " + sum22.substr(0, 38), "1+1+1' RPN が"},
  };
  for (const Case& c : cases) {
    StartEngine();
    Definition d = WithParameters({{"A", "1"}, {"B", "2"}, {"", "X*"}, {"D", c.formula.c_str()}});
    EXPECT_TRUE(CompileStopsForAMessage(d)) << c.formula;
    EXPECT_EQ(MessageRow(), c.row25) << c.formula;
    EXPECT_EQ(ScreenRow(26), c.row26) << c.formula;
  }
  StartEngine();
  Definition d = WithParameters({{"A", sum21.c_str()}});
  bool compiled = false;
  EXPECT_FALSE(CompileStopsForAMessage(d, &compiled));
  EXPECT_TRUE(compiled);
  EXPECT_EQ(d.parameters[0].value, 21.0);
}

TEST(CompileDefinition, ATrialEvaluationFailureShowsTwoMessages) {
  StartEngine();
  Definition d = WithParameters({{"A", "1"}, {"B", "2"}, {"C", "Ln(X-X)"}, {"D", "4"}});
  EXPECT_TRUE(CompileStopsForAMessage(d));
  EXPECT_EQ(MessageRow(), "      係数がおかしい RPN を計算できない 'X,X,-,LN'");
  EXPECT_EQ(d.parameters[1].value, 2.0);
  EXPECT_EQ(d.parameters[3].value, 0.0);  // later entries are not evaluated

  // After a key: the index at the cursor, then the program alone over it.
  StartEngine("a");
  d = WithParameters({{"A", "1"}, {"B", "2"}, {"C", "Ln(X-X)"}});
  EXPECT_TRUE(CompileStopsForAMessage(d));
  EXPECT_EQ(MessageRow(), "     X,X,-,LN");

  StartEngine("ab");
  bool compiled = true;
  EXPECT_FALSE(CompileStopsForAMessage(d, &compiled));
  EXPECT_FALSE(compiled);
  EXPECT_EQ(MessageRow(), "");
}

// Entry 0 always goes the first way; the others go the second way only when
// entry 0's flag is set, which here only an unevaluated entry 0 can keep.
TEST(CompileDefinition, TheWordingFollowsEntryZero) {
  StartEngine();
  Definition d = WithParameters({{"", "1"}, {"B", "Ln(0)"}, {"C", "Ln(0)"}});
  d.parameters[0].evalFlag = true;
  EXPECT_TRUE(CompileStopsForAMessage(d));
  EXPECT_EQ(MessageRow(), "      係数がおかしい 計算できない  '0,LN'");

  StartEngine();
  d = WithParameters({{"A", "Ln(0)"}});
  d.parameters[0].evalFlag = true;
  EXPECT_TRUE(CompileStopsForAMessage(d));
  EXPECT_EQ(MessageRow(), "      係数がおかしい RPN を計算できない '0,LN'");
  EXPECT_FALSE(d.parameters[0].evalFlag);
}

TEST(CompileDefinition, ParametersAreEvaluatedTopDownAtTheHighCorner) {
  StartEngine();
  // X high 2.8, Y high 4.0.
  Definition d = WithParameters({{"A", "X*2"}, {"B", "a+Y"}, {"C", "D*10"}, {"D", "5"}});
  d.parameters[3].value = 7.0;  // the start value C sees: D comes after it
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  ASSERT_TRUE(expr::CompileDefinition(d, surfaceRpn, errors));
  EXPECT_EQ(Utf8(d.parameters[0].rpn), "X,2,*");
  EXPECT_EQ(Utf8(d.parameters[1].rpn), "A,Y,+");
  EXPECT_DOUBLE_EQ(d.parameters[0].value, 5.6);
  EXPECT_DOUBLE_EQ(d.parameters[1].value, 9.6);
  EXPECT_DOUBLE_EQ(d.parameters[2].value, 70.0);
  EXPECT_DOUBLE_EQ(d.parameters[3].value, 5.0);
}

TEST(AnalyseDependencies, FollowsXYAndTheEntriesAbove) {
  using definition::DependsOnBoth;
  using definition::DependsOnNone;
  using definition::DependsOnX;
  using definition::DependsOnY;
  struct Case {
    std::initializer_list<NamedFormula> parameters;
    std::initializer_list<uint8_t> dependencies;
  };
  const Case cases[] = {
      {{{"A", "X*2"}, {"B", "A+Y"}, {"C", "5"}}, {DependsOnX, DependsOnBoth, DependsOnNone}},
      {{{"A", "B+1"}, {"B", "Y"}}, {DependsOnNone, DependsOnY}},  // a reference below is not followed
      {{{"P", "X*Y"}, {"Q", "P+1"}}, {DependsOnBoth, DependsOnBoth}},
      {{{"A", "y"}, {"B", "sin(a)*[x]"}}, {DependsOnY, DependsOnBoth}},
      {{{"A", "x"}, {"B", "a^a"}, {"C", "B-2"}}, {DependsOnX, DependsOnX, DependsOnX}},
      {{{"AX", "2"}, {"B", "AX+XA"}}, {DependsOnNone, DependsOnNone}},  // whole words only
      {{{"A", "X,Y"}}, {DependsOnNone}},                                // the comma is no delimiter
  };
  for (const Case& c : cases) {
    Definition d = WithParameters(c.parameters);
    for (definition::ParameterEntry& entry : d.parameters) entry.dependency = DependsOnBoth;
    expr::AnalyseDependencies(d);
    int k = 0;
    for (uint8_t expected : c.dependencies) {
      EXPECT_EQ(d.parameters[k].dependency, expected) << c.parameters.begin()->formula << " entry " << k;
      ++k;
    }
    EXPECT_EQ(d.parameters[k].dependency, DependsOnNone);
  }
}

// Along a line only the entries that move with it are evaluated again.
TEST(EvaluateParameters, AtLaterPointsOnlyWhatDependsOnTheWalkedAxis) {
  StartEngine();
  Definition d = WithParameters({{"A", "X"}, {"B", "Y"}, {"C", "X*Y"}, {"D", "5"}, {"", "7"}});
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  ASSERT_TRUE(expr::CompileDefinition(d, surfaceRpn, errors));
  expr::AnalyseDependencies(d);
  struct Case {
    char walkAxis;
    bool firstPoint;
    double a, b, c, d;  // -1: not evaluated
  };
  const Case cases[] = {
      {'X', false, 2, -1, 6, -1},
      {'Y', false, -1, 3, 6, -1},
      {'X', true, 2, 3, 6, 5},
  };
  for (const Case& c : cases) {
    for (definition::ParameterEntry& entry : d.parameters) entry.value = -1;
    ASSERT_TRUE(expr::EvaluateParameters(d, 2, 3, c.walkAxis, c.firstPoint, errors));
    EXPECT_EQ(d.parameters[0].value, c.a) << c.walkAxis << c.firstPoint;
    EXPECT_EQ(d.parameters[1].value, c.b) << c.walkAxis << c.firstPoint;
    EXPECT_EQ(d.parameters[2].value, c.c) << c.walkAxis << c.firstPoint;
    EXPECT_EQ(d.parameters[3].value, c.d) << c.walkAxis << c.firstPoint;
    EXPECT_EQ(d.parameters[4].value, -1) << c.walkAxis << c.firstPoint;  // no name, never
  }
}

// A program or a name changed since the last evaluation is taken as it is
// now, not as it was.
TEST(EvaluateParameters, FollowsChangedProgramsAndNames) {
  StartEngine();
  Definition d = WithParameters({{"A", "2"}, {"B", "A*3"}});
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  ASSERT_TRUE(expr::CompileDefinition(d, surfaceRpn, errors));
  EXPECT_EQ(d.parameters[1].value, 6.0);
  fixed_text::Copy(d.parameters[1].rpn, "A,4,*");
  ASSERT_TRUE(expr::EvaluateParameters(d, 0, 0, 'X', true, errors));
  EXPECT_EQ(d.parameters[1].value, 8.0);
  fixed_text::Copy(d.parameters[0].name, "Q");
  fixed_text::Copy(d.parameters[2].name, "A");
  d.parameters[2].value = 10.0;
  fixed_text::Copy(d.parameters[2].rpn, "10");
  ASSERT_TRUE(expr::EvaluateParameters(d, 0, 0, 'X', true, errors));
  EXPECT_EQ(d.parameters[1].value, 40.0);  // A is entry 2 now, still 10 when B is evaluated
}

}  // namespace
