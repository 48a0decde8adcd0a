// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the expression engine: evaluations per second of the built-in
// formula and of a formula with three parameters, the time to build the
// error function table, and the time of the 23,042 surface evaluations of
// a full Draw at 40 grid lines (without the drawing), and a long power.
//
//   build/bench/expr_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstring>

#include "front_ends/front_ends.h"
#include "definition/definition.h"
#include "expr/definition_compiler.h"
#include "expr/error_function.h"
#include "expr/expression_engine.h"
#include "expr/rpn_code.h"
#include "expr/rpn_evaluation.h"
#include "text/fixed_text.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace {

constexpr int kLines = 41;
constexpr int kSamples = 281;

// The grid points of the built-in X and Y ranges, in the order a Draw
// visits them.
struct Grid {
  double x[kSamples];
  double y[kLines];
  Grid() {
    for (int j = 0; j < kSamples; ++j) x[j] = j * (2.8 / 280) + 0.0;
    for (int i = 0; i < kLines; ++i) y[i] = i * (6.0 / 40) - 2.0;
  }
};
const Grid grid;

void StartEngine() {
  platform::Options options;
  options.headless = true;
  front_ends::Install();
  platform::StartWithOptions(options, 0, nullptr);
  graphics::SetVideoMode(18);
  expr::InitExpressionEngine();
}

// A definition whose surface formula uses three parameters: one that moves
// with X, one with X and Y, one constant.
definition::Definition ThreeParameterDefinition() {
  definition::Definition d = definition::BuiltInDefinition();
  fixed_text::Copy(d.formula, "A*Sin(B*X)+C*Cos(Y)^2");
  for (definition::ParameterEntry& entry : d.parameters) entry = definition::ParameterEntry{};
  const char* named[3][2] = {{"A", "X*2"}, {"B", "A+Y"}, {"C", "5"}};
  for (int k = 0; k < 3; ++k) {
    fixed_text::Copy(d.parameters[k].name, named[k][0]);
    fixed_text::Copy(d.parameters[k].formula, named[k][1]);
  }
  return d;
}

template <bool stepByStep>
void EvaluateOver(benchmark::State& state, const char* rpn, definition::Definition& d) {
  expr::RpnCode code;
  expr::DecodeRpn(rpn, std::strlen(rpn), d.parameters, code);
  expr::ErrorSet errors = 0;
  int i = 0;
  int j = 0;
  for (auto _ : state) {
    double result = 0.0;
    if (stepByStep) {
      expr::EvaluateRpnStepByStep(code, d.parameters, grid.x[j], grid.y[i], result, errors);
    } else {
      expr::EvaluateRpnCode(code, d.parameters, grid.x[j], grid.y[i], result, errors);
    }
    benchmark::DoNotOptimize(result);
    if (++j == kSamples) {
      j = 0;
      if (++i == kLines) i = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BuiltInFormula(benchmark::State& state) {
  StartEngine();
  definition::Definition d = definition::BuiltInDefinition();
  EvaluateOver<false>(state, "2,X,SIN,*,Y,COS,2,^,*", d);
}
BENCHMARK(BuiltInFormula);

// The same, every operation checked on its own: what each evaluation cost
// before programs were decoded once.
void BuiltInFormulaStepByStep(benchmark::State& state) {
  StartEngine();
  definition::Definition d = definition::BuiltInDefinition();
  EvaluateOver<true>(state, "2,X,SIN,*,Y,COS,2,^,*", d);
}
BENCHMARK(BuiltInFormulaStepByStep);

void ThreeParameterFormula(benchmark::State& state) {
  StartEngine();
  definition::Definition d = ThreeParameterDefinition();
  d.parameters[0].value = 1.5;
  d.parameters[1].value = 0.75;
  d.parameters[2].value = 5.0;
  EvaluateOver<false>(state, "A,B,X,*,SIN,*,C,Y,COS,2,^,*,+", d);
}
BENCHMARK(ThreeParameterFormula);

// A sample as a Draw computes it along X: the parameters brought up to
// date, then the surface formula.
void ThreeParameterSample(benchmark::State& state) {
  StartEngine();
  definition::Definition d = ThreeParameterDefinition();
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  if (!expr::CompileDefinition(d, surfaceRpn, errors)) state.SkipWithError("the definition does not compile");
  expr::AnalyseDependencies(d);
  expr::RpnCode code;
  expr::DecodeRpn(surfaceRpn, sizeof surfaceRpn, d.parameters, code);
  int i = 0;
  int j = 0;
  for (auto _ : state) {
    expr::EvaluateParameters(d, grid.x[j], grid.y[i], 'X', j == 0, errors);
    double result = 0.0;
    expr::EvaluateRpnCode(code, d.parameters, grid.x[j], grid.y[i], result, errors);
    benchmark::DoNotOptimize(result);
    if (++j == kSamples) {
      j = 0;
      if (++i == kLines) i = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ThreeParameterSample);

void ErfTableBuild(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) {
    expr::InitExpressionEngine();  // the table is not built
    benchmark::DoNotOptimize(expr::ErfLookup(0.5));
  }
}
BENCHMARK(ErfTableBuild)->Unit(benchmark::kMillisecond);

// Both families of a Draw at 40 grid lines with the built-in definition:
// 2 x 41 x 281 = 23,042 samples, each with the parameters and the surface
// formula, as the surface computation does them.
void FullSurface(benchmark::State& state) {
  StartEngine();
  definition::Definition d = definition::BuiltInDefinition();
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  if (!expr::CompileDefinition(d, surfaceRpn, errors)) state.SkipWithError("the definition does not compile");
  expr::AnalyseDependencies(d);
  expr::RpnCode code;
  expr::DecodeRpn(surfaceRpn, sizeof surfaceRpn, d.parameters, code);
  static double z[2][kLines][kSamples];
  for (auto _ : state) {
    for (int family = 0; family < 2; ++family) {
      for (int i = 0; i < kLines; ++i) {
        for (int j = 0; j < kSamples; ++j) {
          const double x = family == 0 ? grid.x[j] : i * (2.8 / 40);
          const double y = family == 0 ? grid.y[i] : j * (6.0 / 280) - 2.0;
          expr::EvaluateParameters(d, x, y, family == 0 ? 'X' : 'Y', j == 0, errors);
          expr::EvaluateRpnCode(code, d.parameters, x, y, z[family][i][j], errors);
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kLines * kSamples);
}
BENCHMARK(FullSurface)->Unit(benchmark::kMillisecond);

// What bringing the parameters up to date costs at a point where none of
// them moves (the built-in parameters are constants).
void ParametersAtLaterPoints(benchmark::State& state) {
  StartEngine();
  definition::Definition d = definition::BuiltInDefinition();
  char surfaceRpn[expr::kSurfaceRpnSize];
  expr::ErrorSet errors = 0;
  if (!expr::CompileDefinition(d, surfaceRpn, errors)) state.SkipWithError("the definition does not compile");
  expr::AnalyseDependencies(d);
  for (auto _ : state) benchmark::DoNotOptimize(expr::EvaluateParameters(d, 1.0, 2.0, 'X', false, errors));
}
BENCHMARK(ParametersAtLaterPoints);

// A power of 32767 steps whose base is new each time (nothing remembered,
// no step repeats itself): the floor of what a long power costs, one
// rounded multiplication after the other.
void LongPowerOfANewBase(benchmark::State& state) {
  StartEngine();
  definition::Definition d = definition::BuiltInDefinition();
  const char* rpn = "1,X,1k,/,+,32767,^";
  expr::RpnCode code;
  expr::DecodeRpn(rpn, std::strlen(rpn), d.parameters, code);
  expr::ErrorSet errors = 0;
  double x = 1.5;
  for (auto _ : state) {
    double result = 0.0;
    expr::EvaluateRpnCode(code, d.parameters, x, 0.0, result, errors);
    benchmark::DoNotOptimize(result);
    x += 1e-9;
  }
  state.SetItemsProcessed(state.iterations() * 32767);
}
BENCHMARK(LongPowerOfANewBase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
