// SPDX-License-Identifier: GPL-3.0-or-later
// Formulas: the first line is the surface formula, the lines after it
// parameters (NAME FORMULA). Each is converted, the definition compiled and
// the surface evaluated at a few points, answering every question with Y.
// At every point the quick evaluation must give what the field-by-field one
// gives, bit for bit, with the same success and the same problems, and grid
// lines computed whole must give what their points give one by one; a
// difference stops the fuzzer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "expr/fp_dialogue.h"
#include "expr/definition_compiler.h"
#include "expr/expression_engine.h"
#include "expr/rpn_code.h"
#include "expr/rpn_evaluation.h"
#include "expr/surface_grid.h"
#include "expr/whole_power.h"
#include "fuzz_support.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzz_support::Start("YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY");
  expr::InitExpressionEngine();
  console_text::SetMessagePosition(5, 25);
  definition::Definition& d = definition::TheDefinition();
  d = definition::BuiltInDefinition();
  size_t line = 0;
  size_t start = 0;
  while (start <= input.size() && line <= definition::kParameterCount) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string text = input.substr(start, end - start);
    if (line == 0) {
      fixed_text::Copy(d.formula, text.c_str(), text.size());
    } else {
      definition::ParameterEntry& parameter = d.parameters[line - 1];
      const size_t blank = text.find(' ');
      const std::string name = text.substr(0, blank);
      const std::string formula = blank == std::string::npos ? "" : text.substr(blank + 1);
      fixed_text::Copy(parameter.name, name.c_str(), name.size());
      fixed_text::Copy(parameter.formula, formula.c_str(), formula.size());
    }
    ++line;
    start = end + 1;
  }
  const definition::Definition read = d;
  fuzz_support::Run([&] {
    char surfaceRpn[expr::kSurfaceRpnSize];
    expr::ErrorSet errors = 0;
    if (!expr::CompileDefinition(d, surfaceRpn, errors)) return;
    expr::AnalyseDependencies(d);
    expr::RpnCode code;
    expr::DecodeRpn(surfaceRpn, sizeof surfaceRpn, d.parameters, code);
    // Corners of the built-in ranges, extremes, and a run along a line with
    // a repeated point and zeros of both signs, as a grid line has them.
    const double points[][2] = {{0, 0},      {2.8, 4},    {-1, -2},    {1e300, -1e-300}, {-0.0, 0.5},
                                {0.0, 0.5},  {0.25, 0.5}, {0.25, 0.5}, {0.5, 0.5},       {0.5, -0.0}};
    bool first = true;
    for (const auto& point : points) {
      if (!expr::EvaluateParameters(d, point[0], point[1], 'X', first, errors)) continue;
      first = false;
      double result = 0.0;
      expr::EvaluateRpn(surfaceRpn, d.parameters, point[0], point[1], result, errors);
      double quick = 0.0;
      double careful = 0.0;
      expr::ErrorSet quickErrors = 0;
      expr::ErrorSet carefulErrors = 0;
      // A question answered before changes the next product (its delayed
      // effect): both ways start with none pending.
      expr::InitFpDialogue();
      const bool quickOk = expr::EvaluateRpnCode(code, d.parameters, point[0], point[1], quick, quickErrors);
      expr::InitFpDialogue();
      const bool carefulOk =
          expr::EvaluateRpnStepByStep(code, d.parameters, point[0], point[1], careful, carefulErrors);
      if (quickOk != carefulOk || std::memcmp(&quick, &careful, sizeof quick) != 0 || quickErrors != carefulErrors) {
        std::fprintf(stderr, "quick and field-by-field evaluation differ for %.*s at (%a, %a): %d %a %#x / %d %a %#x\n",
                     static_cast<int>(sizeof surfaceRpn), surfaceRpn, point[0], point[1], quickOk, quick, unsigned(quickErrors), carefulOk, careful,
                     unsigned(carefulErrors));
        std::abort();
      }
    }
  });

  // Grid lines computed whole and point by point, each from a fresh start:
  // the same values and problems, bit for bit, as far as both get. The grid
  // computes on the one definition and leaves its parameter values changed,
  // so each way starts from the definition as it was read.
  auto lines = [&](bool whole) {
    fuzz_support::Start("YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY");
    expr::InitExpressionEngine();
    expr::ForgetWholePowers();
    expr::InitSurfaceGrid();
    expr::ComputeWholeLines(whole);
    console_text::SetMessagePosition(5, 25);
    d = read;
    std::vector<double> values;
    fuzz_support::Run([&] {
      if (!expr::PrepareSurface(d)) return;
      expr::ForgetLinesIfChanged(d);
      expr::AnalyseDependencies(d);
      for (const expr::Family family : {expr::Family::AlongX, expr::Family::AlongY}) {
        for (const int i : {0, 13, 40}) {
          const double* z = nullptr;
          values.push_back(static_cast<double>(expr::LineSamples(family, i, z)));
          values.insert(values.end(), z, z + expr::kSamplesPerLine);
        }
      }
    });
    values.push_back(expr::SurfaceErrors());
    values.push_back(static_cast<double>(expr::SurfaceEvaluationCount()));
    expr::ComputeWholeLines(true);
    return values;
  };
  const std::vector<double> whole = lines(true);
  const std::vector<double> points = lines(false);
  if (whole.size() != points.size() || std::memcmp(whole.data(), points.data(), sizeof(double) * whole.size()) != 0) {
    std::fprintf(stderr, "lines computed whole and point by point differ for %.*s\n", static_cast<int>(sizeof d.formula),
                 d.formula);
    std::abort();
  }
  return 0;
}
