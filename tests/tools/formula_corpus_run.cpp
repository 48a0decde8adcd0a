// SPDX-License-Identifier: GPL-3.0-or-later
// Computes a corpus of formulas and writes what came of them: for each
// formula its value at a few points the quick way and field by field, and
// the whole surface grid of a Draw at 40 lines with three ways of answering
// the floating-point dialogue (Y by nobody, as in a batch picture, whose
// report goes to standard error; Y and N in turn; Y twice, then E). Each
// value is written as its bits, with the problems, the beeps (one for
// each dialogue, row message and failing line) and the evaluations.
// Built once with the processor's flags and once finding them from
// operands (the web page's way), the two must write the same.
//
//   formula_corpus_run --corpus FILE... --formulas FILE
//
// A corpus file holds the surface formula on its first line and parameters
// (NAME FORMULA) on the lines after it; a formulas file one surface
// formula a line.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "expr/definition_compiler.h"
#include "expr/expression_engine.h"
#include "expr/fp_dialogue.h"
#include "expr/rpn_code.h"
#include "expr/rpn_evaluation.h"
#include "expr/surface_grid.h"
#include "expr/whole_power.h"
#include "front_ends/front_ends.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

namespace {

struct ScriptEnded {};
[[noreturn]] void EndScript() { throw ScriptEnded{}; }
[[noreturn]] void EndRun(int) { throw ScriptEnded{}; }

// The engine started anew on the headless screen; with no keys, every
// wait is answered as in a batch picture.
void Start(const std::string& keys) {
  platform::Options options;
  options.headless = true;
  options.keyScript = keys;
  options.clock = "2026-12-19 06:08";
  if (keys.empty()) options.picturePath = "unused.png";
  front_ends::Install();
  platform::StartWithOptions(options, 0, nullptr);
  platform::SetScriptEndHandler(EndScript);
  platform::SetRunEndHandler(EndRun);
  graphics::SetVideoMode(18);
  expr::InitExpressionEngine();
  expr::ForgetWholePowers();
  expr::InitSurfaceGrid();
  console_text::SetMessagePosition(5, 25);
}

uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The definition with the corpus entry's formula and parameters.
definition::Definition DefinitionOf(const std::string& input) {
  definition::Definition d = definition::BuiltInDefinition();
  std::istringstream lines(input);
  std::string text;
  for (int line = 0; line <= definition::kParameterCount && std::getline(lines, text); ++line) {
    if (line == 0) {
      fixed_text::Copy(d.formula, text.c_str(), text.size());
      continue;
    }
    definition::ParameterEntry& parameter = d.parameters[line - 1];
    const size_t blank = text.find(' ');
    const std::string name = text.substr(0, blank);
    const std::string formula = blank == std::string::npos ? "" : text.substr(blank + 1);
    fixed_text::Copy(parameter.name, name.c_str(), name.size());
    fixed_text::Copy(parameter.formula, formula.c_str(), formula.size());
  }
  return d;
}

void WritePoints(const definition::Definition& read) {
  Start(std::string(400, 'Y'));
  definition::Definition& d = definition::TheDefinition();
  d = read;
  std::printf(" points:");
  try {
    char surfaceRpn[expr::kSurfaceRpnSize];
    expr::ErrorSet errors = 0;
    if (!expr::CompileDefinition(d, surfaceRpn, errors)) {
      std::printf(" no compile %#x\n", unsigned(errors));
      return;
    }
    expr::AnalyseDependencies(d);
    expr::RpnCode code;
    expr::DecodeRpn(surfaceRpn, sizeof surfaceRpn, d.parameters, code);
    const double points[][2] = {{0, 0}, {2.8, 4}, {-1, -2}, {1e300, -1e-300}, {-0.0, 0.5}, {0.25, 0.5}, {0.5, -0.0}};
    bool first = true;
    for (const auto& point : points) {
      const bool parameters = expr::EvaluateParameters(d, point[0], point[1], 'X', first, errors);
      first = false;
      for (const bool quick : {true, false}) {
        double value = 0.0;
        expr::ErrorSet found = 0;
        const bool ok = quick ? expr::EvaluateRpnCode(code, d.parameters, point[0], point[1], value, found)
                              : expr::EvaluateRpnStepByStep(code, d.parameters, point[0], point[1], value, found);
        std::printf(" %d%d:%016llx/%#x", parameters, ok, static_cast<unsigned long long>(Bits(value)), unsigned(found));
      }
    }
    std::printf(" errors %#x", unsigned(errors));
  } catch (const ScriptEnded&) {
    std::printf(" keys used up");
  }
  std::printf(" beeps %d\n", platform::BeepCount());
}

// The lines of a Draw: family X from the front, family Y if X was not
// stopped, each line's samples as one hash of their bits.
void WriteGrid(const definition::Definition& read, const char* way, const std::string& keys) {
  Start(keys);
  definition::Definition& d = definition::TheDefinition();
  d = read;
  std::printf(" %s:", way);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", way);
  try {
    if (expr::PrepareSurface(d)) {
      expr::ForgetLinesIfChanged(d);
      expr::AnalyseDependencies(d);
      for (const expr::Family family : {expr::Family::AlongX, expr::Family::AlongY}) {
        bool stopped = false;
        for (int i = expr::kGridLineCount - 1; i >= 0 && !stopped; --i) {
          const double* z = nullptr;
          stopped = expr::LineSamples(family, i, z) == expr::LineEnd::Stopped;
          uint64_t hash = 14695981039346656037ull;
          for (int j = 0; j < expr::kSamplesPerLine; ++j) hash = (hash ^ Bits(z[j])) * 1099511628211ull;
          std::printf(" %s%016llx", stopped ? "stopped " : "", static_cast<unsigned long long>(hash));
        }
        if (stopped) break;
      }
    } else {
      std::printf(" no compile");
    }
  } catch (const ScriptEnded&) {
    std::printf(" keys used up");
  }
  std::printf(" errors %#x evaluations %llu beeps %d\n", unsigned(expr::SurfaceErrors()),
              static_cast<unsigned long long>(expr::SurfaceEvaluationCount()), platform::BeepCount());
  std::fflush(stdout);
}

void Run(const std::string& name, const std::string& input) {
  std::printf("%s\n", name.c_str());
  std::fprintf(stderr, "%s\n", name.c_str());
  const definition::Definition read = DefinitionOf(input);
  WritePoints(read);
  WriteGrid(read, "batch", "");
  std::string alternating;
  for (int i = 0; i < 600; ++i) alternating += "YN";
  WriteGrid(read, "yes-no", alternating);
  WriteGrid(read, "stop", "YYE" + std::string(200, 'Y'));
}

}  // namespace

int main(int argc, char** argv) {
  bool formulas = false;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument == "--corpus" || argument == "--formulas") {
      formulas = argument == "--formulas";
      continue;
    }
    std::ifstream file(argument, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argument.c_str());
      return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (!formulas) {
      Run(argument.substr(argument.find_last_of('/') + 1), text.str());
      continue;
    }
    std::string formula;
    while (std::getline(text, formula)) {
      if (!formula.empty()) Run(formula, formula);
    }
  }
  return 0;
}
