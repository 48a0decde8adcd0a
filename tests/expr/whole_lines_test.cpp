// SPDX-License-Identifier: GPL-3.0-or-later
// A surface's lines computed whole (each step over all the points of a line,
// the parts of one coordinate kept for the family) must be what the points
// give one by one, bit for bit: the same values, problems, counts, beeps and
// messages, also where a line has to fall back to the points (a division by
// zero, dialogues, the error function's table, a parameter that takes the
// value of one evaluated after it).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "expr/definition_compiler.h"
#include "expr/surface_grid.h"
#include "platform/platform.h"
#include "support/in_process.h"
#include "expr/engine_test_support.h"

namespace {

using engine_test::StartEngine;

struct Definition {
  const char* name;
  const char* formula;
  std::vector<std::pair<const char*, const char*>> parameters;
};

struct Outcome {
  bool compiled{false};
  bool keysLeft{true};
  std::vector<std::vector<double>> lines;
  std::vector<int> ends;
  expr::ErrorSet errors{0};
  uint64_t evaluations{0};
  int beeps{0};
  std::string screen;
  std::vector<double> parameterValues;
};

// The lines of both families in turn, then `again` of them once more.
struct Wanted {
  expr::Family family;
  int line;
};

Outcome Compute(const Definition& test, bool wholeLines, const std::string& keys,
                expr::LineKeeping keeping = expr::LineKeeping::ForLaterDraws,
                const std::vector<Wanted>& again = {}) {
  StartEngine(keys);
  expr::InitSurfaceGrid(keeping);
  expr::ComputeWholeLines(wholeLines);
  definition::Definition& d = definition::TheDefinition();
  d = definition::BuiltInDefinition();
  std::strncpy(d.formula, test.formula, sizeof d.formula - 1);
  for (definition::ParameterEntry& entry : d.parameters) entry = definition::ParameterEntry{};
  for (size_t k = 0; k < test.parameters.size(); ++k) {
    std::strncpy(d.parameters[k].name, test.parameters[k].first, sizeof d.parameters[k].name - 1);
    std::strncpy(d.parameters[k].formula, test.parameters[k].second, sizeof d.parameters[k].formula - 1);
  }
  Outcome outcome;
  outcome.keysLeft = !test_support::RunUntilKeysUsedUp([&] {
    outcome.compiled = expr::PrepareSurface(d);
    if (!outcome.compiled) return;
    expr::ForgetLinesIfChanged(d);
    expr::AnalyseDependencies(d);
    std::vector<Wanted> wanted;
    for (const expr::Family family : {expr::Family::AlongX, expr::Family::AlongY}) {
      for (int i = 0; i < expr::kGridLineCount; ++i) wanted.push_back({family, i});
    }
    wanted.insert(wanted.end(), again.begin(), again.end());
    for (const Wanted& line : wanted) {
      const double* z = nullptr;
      outcome.ends.push_back(static_cast<int>(expr::LineSamples(line.family, line.line, z)));
      outcome.lines.emplace_back(z, z + expr::kSamplesPerLine);
    }
  });
  outcome.errors = expr::SurfaceErrors();
  outcome.evaluations = expr::SurfaceEvaluationCount();
  outcome.beeps = platform::BeepCount();
  outcome.screen = test_support::WholeScreen();
  for (const definition::ParameterEntry& entry : d.parameters) outcome.parameterValues.push_back(entry.value);
  expr::ComputeWholeLines(true);
  return outcome;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

TEST(WholeLines, GiveWhatThePointsGiveOneByOne) {
  const Definition definitions[] = {
      {"built-in", "2*Sin(x)*Cos(y)^2", {}},
      {"parameters of X, of Y, of both and of neither",
       "A*Sin(B*X)+C*Cos(Y)^2+D",
       {{"A", "X*2"}, {"B", "Y+1"}, {"C", "A*B-Sqrt(X)"}, {"D", "5"}}},
      {"a parameter that takes the one after it", "A+B", {{"A", "B+X"}, {"B", "Y*2+A"}}},
      {"square roots and logarithms of negative numbers", "Sqrt(X-1)+Ln(Y)+Log(X-Y)", {}},
      {"a division by zero on every line along X", "1/(X-1)", {}},
      {"the error function, its table built on the way", "Erf(X)+Erf(Y+2)*X", {}},
      {"the error function of negative numbers", "Erf(Y)", {}},
      {"powers", "X^3+Y^(0-2)+(1+X/200)^300+X^(Y*0+2)", {}},
      {"overflows", "Exp(X*300)", {}},
      {"long powers of a new base at every point", "(1+X*Y/99999)^32767+(1-X/9999)^(0-5000)+(2+X)^99", {}},
      // The first point's dialogue changes the next product, in the next
      // point's evaluation.
      {"a dialogue left by the first point", "X+Exp(710-X*1000)", {}},
      {"every function", "Sinh(X)*Cosh(Y)+Tanh(X*Y)+ATan(X)-ASin(Y/5)+ACos(X/3)", {}},
      {"every function, the rest", "Tan(Y/3)+Log(X+1)+Sqrt(Y+2)*Exp(X)+Cos(X)^2", {}},
      {"numbers alone and numbers with units", "PAI*2+3k*0+2m*X-4u*Y+1M*0", {}},
  };
  const std::string keys(6000, 'Y');
  for (const Definition& test : definitions) {
    SCOPED_TRACE(test.name);
    const Outcome whole = Compute(test, true, keys);
    const Outcome points = Compute(test, false, keys);
    EXPECT_TRUE(whole.compiled);
    EXPECT_EQ(whole.keysLeft, points.keysLeft);
    ASSERT_EQ(whole.lines.size(), points.lines.size());
    for (size_t line = 0; line < whole.lines.size(); ++line) {
      EXPECT_TRUE(SameBits(whole.lines[line], points.lines[line])) << "line " << line;
    }
    EXPECT_EQ(whole.ends, points.ends);
    EXPECT_EQ(whole.errors, points.errors);
    EXPECT_EQ(whole.evaluations, points.evaluations);
    EXPECT_EQ(whole.beeps, points.beeps);
    EXPECT_EQ(whole.screen, points.screen);
    EXPECT_TRUE(SameBits(whole.parameterValues, points.parameterValues))
        << whole.parameterValues[1] << " " << points.parameterValues[1];
  }
}

// Keeping only the line being drawn gives every line as the kept lines do,
// also a line wanted again after others took its room.
TEST(WholeLines, TheDrawnLineOnlyGivesWhatKeptLinesGive) {
  const Definition definitions[] = {
      {"built-in", "2*Sin(x)*Cos(y)^2", {}},
      {"parameters of X and of Y", "A*Sin(B*X)+C", {{"A", "X*2"}, {"B", "Y+1"}, {"C", "A*B-Sqrt(X)"}}},
  };
  const std::vector<Wanted> again = {
      {expr::Family::AlongX, 3}, {expr::Family::AlongY, 40}, {expr::Family::AlongY, 40}, {expr::Family::AlongX, 0}};
  for (const Definition& test : definitions) {
    SCOPED_TRACE(test.name);
    const Outcome kept = Compute(test, true, "", expr::LineKeeping::ForLaterDraws, again);
    const Outcome drawn = Compute(test, true, "", expr::LineKeeping::DrawnLineOnly, again);
    ASSERT_EQ(kept.lines.size(), drawn.lines.size());
    for (size_t line = 0; line < kept.lines.size(); ++line) {
      EXPECT_TRUE(SameBits(kept.lines[line], drawn.lines[line])) << "line " << line;
    }
    EXPECT_EQ(kept.ends, drawn.ends);
    EXPECT_EQ(kept.errors, drawn.errors);
    EXPECT_EQ(kept.screen, drawn.screen);
  }
}

// The coordinates of a line's samples are SampleX and SampleY's, bit for
// bit, for every line of both families, also after the X and Y ranges of
// a later Draw changed.
TEST(WholeLines, LineCoordinatesAreTheSamplesPositions) {
  StartEngine("");
  expr::InitSurfaceGrid();
  definition::Definition& d = definition::TheDefinition();
  d = definition::BuiltInDefinition();
  for (const double high : {3.0, 7.25}) {
    SCOPED_TRACE(high);
    d.axes[definition::kAxisX].high = high;
    d.axes[definition::kAxisY].low = -high;
    ASSERT_TRUE(expr::PrepareSurface(d));
    for (const expr::Family family : {expr::Family::AlongX, expr::Family::AlongY}) {
      for (int i = 0; i < expr::kGridLineCount; ++i) {
        double x[expr::kSamplesPerLine];
        double y[expr::kSamplesPerLine];
        expr::LineCoordinates(family, i, x, y);
        for (int j = 0; j < expr::kSamplesPerLine; ++j) {
          const double sx = expr::SampleX(family, i, j);
          const double sy = expr::SampleY(family, i, j);
          ASSERT_EQ(std::memcmp(&x[j], &sx, sizeof sx), 0) << "line " << i << " sample " << j;
          ASSERT_EQ(std::memcmp(&y[j], &sy, sizeof sy), 0) << "line " << i << " sample " << j;
        }
      }
    }
  }
}

}  // namespace
