// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/surface_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "expr/definition_compiler.h"
#include "expr/evaluation_waits.h"
#include "expr/fp_dialogue.h"
#include "expr/line_evaluation.h"
#include "expr/rpn_code.h"
#include "platform/dos.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

namespace expr {
namespace {

constexpr int kLastSample = kSamplesPerLine - 1;

struct GridLine {
  bool valid{false};
  double z[kSamplesPerLine]{};
};

struct Steps {
  double x280{0.0}, y280{0.0}, x40{0.0}, y40{0.0};
  double xLow{0.0}, yLow{0.0};
};

static_assert(kMostLinePoints == kSamplesPerLine - 1);

// What the lines of one family share when they are computed whole: the
// coordinate along them, and the parts of the programs that depend on it
// alone.
struct FamilyWork {
  double along[kMostLinePoints];
  FamilyMemory surface;
  FamilyMemory parameters[definition::kParameterCount];
};

// What the lines of a surface are computed from: the compiled surface
// formula, the parameter lines with the values they start from, and the X
// and Y ranges, which place the samples.
struct Source {
  char surfaceRpn[kSurfaceRpnSize]{};
  char parameterNames[definition::kParameterCount][sizeof definition::ParameterEntry::name]{};
  char parameterFormulas[definition::kParameterCount][sizeof definition::ParameterEntry::formula]{};
  double parameterStarts[definition::kParameterCount]{};
  double ranges[4]{};  // X low, X high, Y low, Y high
};

struct GridState {
  GridLine* alongX[kGridLineCount]{};
  GridLine* alongY[kGridLineCount]{};
  LineKeeping keeping{LineKeeping::ForLaterDraws};
  // With the drawn line only: its room, and which line it holds (the
  // family's lines after one another; -1 for none).
  GridLine drawnLine;
  int drawnLineHeld{-1};
  bool firstDraw{true};
  // What the valid lines were computed from (once a Draw has begun).
  Source computed;
  uint64_t evaluations{0};
  bool wholeLines{true};
  // What one Draw works with.
  Source drawing;
  RpnCode surfaceCode;
  ErrorSet errors{0};
  Steps steps;
  // The coordinate that changes along a line, the same for every line of a
  // family: made once for the steps of a Draw (valid[family]).
  double along[2][kSamplesPerLine];
  bool alongValid[2]{};
  FamilyWork families[2];
  // A line computed whole, before it is known to have gone well.
  double parameterValues[definition::kParameterCount][kMostLinePoints];
  double z[kMostLinePoints];
};
GridState state;

[[noreturn]] void OutOfMemory(const char* text) {
  console_text::WriteText(text);
  console_text::NewLine();
  dos::Exit(1);
}

// The source of the definition's surface, all but its compiled formula.
void ReadSource(const definition::Definition& d, Source& source) {
  source = Source{};
  for (int k = 0; k < definition::kParameterCount; ++k) {
    const definition::ParameterEntry& parameter = d.parameters[k];
    fixed_text::Copy(source.parameterNames[k], parameter.name, sizeof parameter.name);
    fixed_text::Copy(source.parameterFormulas[k], parameter.formula, sizeof parameter.formula);
    source.parameterStarts[k] = parameter.value;
  }
  const definition::AxisSetting& x = d.axes[definition::kAxisX];
  const definition::AxisSetting& y = d.axes[definition::kAxisY];
  const double ranges[] = {x.low, x.high, y.low, y.high};
  std::memcpy(source.ranges, ranges, sizeof ranges);
}

// Texts compared up to their ends, numbers bit for bit.
bool SameSource(const Source& a, const Source& b) {
  if (!fixed_text::Equal(a.surfaceRpn, sizeof a.surfaceRpn, b.surfaceRpn, sizeof b.surfaceRpn)) return false;
  for (int k = 0; k < definition::kParameterCount; ++k) {
    if (!fixed_text::Equal(a.parameterNames[k], sizeof a.parameterNames[k], b.parameterNames[k],
                           sizeof b.parameterNames[k]) ||
        !fixed_text::Equal(a.parameterFormulas[k], sizeof a.parameterFormulas[k], b.parameterFormulas[k],
                           sizeof b.parameterFormulas[k])) {
      return false;
    }
  }
  return std::memcmp(a.parameterStarts, b.parameterStarts, sizeof a.parameterStarts) == 0 &&
         std::memcmp(a.ranges, b.ranges, sizeof a.ranges) == 0;
}

GridLine& Line(Family family, int i) {
  if (state.keeping == LineKeeping::ForLaterDraws) {
    return family == Family::AlongX ? *state.alongX[i] : *state.alongY[i];
  }
  // The room of the drawn line is valid only for the line it holds.
  const int wanted = (family == Family::AlongX ? 0 : kGridLineCount) + i;
  if (state.drawnLineHeld != wanted) {
    state.drawnLine.valid = false;
    state.drawnLineHeld = wanted;
  }
  return state.drawnLine;
}

void ForgetAllLines() {
  state.drawnLine.valid = false;
  if (state.keeping == LineKeeping::DrawnLineOnly) return;
  for (int i = 0; i < kGridLineCount; ++i) {
    state.alongX[i]->valid = false;
    state.alongY[i]->valid = false;
  }
}

enum class PointEnd { Computed, Failed, Stopped };

// Sample j of line i: the parameters brought up to date, then the surface.
PointEnd ComputePoint(definition::Definition& d, Family family, int i, int j, double& z) {
  const double x = SampleX(family, i, j);
  const double y = SampleY(family, i, j);
  if (!EvaluateParameters(d, x, y, family == Family::AlongX ? 'X' : 'Y', j == 0, state.errors)) {
    return StopAtWaitRequested() ? PointEnd::Stopped : PointEnd::Failed;
  }
  double result = 0.0;
  EvaluateRpnCode(state.surfaceCode, d.parameters, x, y, result, state.errors);
  ++state.evaluations;
  if (StopAtWaitRequested()) return PointEnd::Stopped;
  z = result;
  return PointEnd::Computed;
}

// The samples after the first of line i all at once, as EvaluateRpnCode
// would compute them one by one when each takes its quick way with
// nothing unusual. False, with nothing changed, when one of them would
// not: they are then computed one by one.
bool ComputeRestOfLine(definition::Definition& d, Family family, int i, GridLine& line) {
  // A pending dialogue, or a flag raised by earlier work, would send every
  // evaluation the careful way.
  if (!state.wholeLines || FpExceptionPending() || FpExceptionsRaised() || !state.surfaceCode.straight) return false;
  FamilyWork& work = state.families[family == Family::AlongX ? 0 : 1];
  LineInputs inputs;
  inputs.count = kMostLinePoints;
  inputs.alongX = family == Family::AlongX;
  inputs.along = work.along;
  inputs.across = family == Family::AlongX ? SampleY(family, i, 1) : SampleX(family, i, 1);
  for (int j = 1; j <= kLastSample; ++j) work.along[j - 1] = family == Family::AlongX ? SampleX(family, i, j) : SampleY(family, i, j);

  ErrorSet errors = 0;
  const uint32_t due = EntriesDueAlongLine(d, family == Family::AlongX ? 'X' : 'Y');
  bool usual = true;
  for (uint32_t rest = due; rest != 0 && usual; rest &= rest - 1) {
    const int entry = __builtin_ctz(rest);
    const RpnCode& code = ParameterProgram(entry);
    usual = code.straight;
    // A program that takes the value of an entry evaluated after it (or its
    // own) has it from the point before: not a line at once.
    for (int k = 0; usual && k < code.quickCount; ++k) {
      usual = code.quick[k].op != QuickOp::PushParameter || code.quick[k].detail < entry ||
              (due & (1u << code.quick[k].detail)) == 0;
    }
    usual = usual && EvaluateLine(code, d.parameters, inputs, state.parameterValues[entry], errors,
                                  &work.parameters[entry]);
    inputs.parameterValues[entry] = state.parameterValues[entry];
  }
  usual = usual && EvaluateLine(state.surfaceCode, d.parameters, inputs, state.z, errors, &work.surface);
  // Any flag would have sent one of the evaluations the careful way.
  if (usual && FpExceptionsRaised()) {
    RearmFpDialogue();
    usual = false;
  }
  for (int entry = 0; entry < definition::kParameterCount; ++entry) {
    if (usual) {
      work.parameters[entry].Keep();
    } else {
      work.parameters[entry].Drop();
    }
  }
  if (!usual) {
    work.surface.Drop();
    return false;
  }
  work.surface.Keep();
  for (uint32_t rest = due; rest != 0; rest &= rest - 1) {
    const int entry = __builtin_ctz(rest);
    definition::ParameterEntry& parameter = d.parameters[entry];
    parameter.evalFlag = entry >= 1 && d.parameters[0].evalFlag;
    parameter.value = state.parameterValues[entry][kMostLinePoints - 1];
  }
  std::memcpy(line.z + 1, state.z, sizeof state.z);
  state.errors = static_cast<ErrorSet>(state.errors | errors);
  state.evaluations += kMostLinePoints;
  return true;
}

// Computes the samples of line i of a family; a failing parameter stops it
// and leaves the line invalid. E or Esc at a wait of an evaluation stops
// the drawing: the line stays invalid.
LineEnd ComputeLineSamples(Family family, int i) {
  definition::Definition& d = definition::TheDefinition();
  GridLine& line = Line(family, i);
  for (int j = 0; j <= kLastSample; ++j) {
    switch (ComputePoint(d, family, i, j, line.z[j])) {
      case PointEnd::Computed: break;
      case PointEnd::Failed: console_text::Beep(); return LineEnd::Done;
      case PointEnd::Stopped: return LineEnd::Stopped;
    }
    if (j == 0 && ComputeRestOfLine(d, family, i, line)) break;
  }
  line.valid = true;
  return LineEnd::Done;
}

}  // namespace

void InitSurfaceGrid(LineKeeping keeping) {
  state.keeping = keeping;
  state.drawnLineHeld = -1;
  for (int i = 0; i < kGridLineCount && keeping == LineKeeping::ForLaterDraws; ++i) {
    // The lines are made once; a second start-up (tests) reuses them.
    if (state.alongX[i] == nullptr) state.alongX[i] = new (std::nothrow) GridLine;
    if (state.alongY[i] == nullptr) state.alongY[i] = new (std::nothrow) GridLine;
    if (state.alongX[i] == nullptr || state.alongY[i] == nullptr) {
      char text[32];
      std::snprintf(text, sizeof text, "memory error!%3d", i);
      OutOfMemory(text);
    }
  }
  ForgetAllLines();
  state.firstDraw = true;
  state.evaluations = 0;
  state.wholeLines = true;
}

bool PrepareSurface(definition::Definition& d) {
  state.errors = 0;
  // Before the trial evaluation changes the parameter values.
  ReadSource(d, state.drawing);
  if (!CompileDefinition(d, state.drawing.surfaceRpn, state.errors)) return false;
  DecodeRpn(state.drawing.surfaceRpn, sizeof state.drawing.surfaceRpn, d.parameters, state.surfaceCode);
  for (FamilyWork& work : state.families) {
    work.surface.Forget();
    for (FamilyMemory& memory : work.parameters) memory.Forget();
  }
  const definition::AxisSetting& x = d.axes[definition::kAxisX];
  const definition::AxisSetting& y = d.axes[definition::kAxisY];
  state.alongValid[0] = state.alongValid[1] = false;
  state.steps = Steps{(x.high - x.low) / 280, (y.high - y.low) / 280, (x.high - x.low) / 40, (y.high - y.low) / 40,
                      x.low, y.low};
  return true;
}

bool ForgetLinesIfChanged(const definition::Definition& d) {
  if (!d.changed && !state.firstDraw && SameSource(state.drawing, state.computed)) return false;
  ForgetAllLines();
  state.computed = state.drawing;
  state.firstDraw = false;
  return true;
}

double SampleX(Family family, int i, int j) {
  return family == Family::AlongX ? j * state.steps.x280 + state.steps.xLow : i * state.steps.x40 + state.steps.xLow;
}

double SampleY(Family family, int i, int j) {
  return family == Family::AlongX ? i * state.steps.y40 + state.steps.yLow : j * state.steps.y280 + state.steps.yLow;
}

void LineCoordinates(Family family, int i, double (&x)[kSamplesPerLine], double (&y)[kSamplesPerLine]) {
  // The same sums as SampleX and SampleY, with the steps held apart from
  // the arrays written (so they are not read again for every sample).
  const Steps steps = state.steps;
  const bool alongX = family == Family::AlongX;
  double (&along)[kSamplesPerLine] = state.along[alongX ? 0 : 1];
  if (!state.alongValid[alongX ? 0 : 1]) {
    const double step = alongX ? steps.x280 : steps.y280;
    const double low = alongX ? steps.xLow : steps.yLow;
    for (int j = 0; j <= kLastSample; ++j) along[j] = j * step + low;
    state.alongValid[alongX ? 0 : 1] = true;
  }
  const double across = alongX ? i * steps.y40 + steps.yLow : i * steps.x40 + steps.xLow;
  std::memcpy(alongX ? x : y, along, sizeof along);
  std::fill(alongX ? std::begin(y) : std::begin(x), alongX ? std::end(y) : std::end(x), across);
}

LineEnd LineSamples(Family family, int i, const double*& z) {
  GridLine& line = Line(family, i);
  z = line.z;
  if (line.valid) return LineEnd::Done;
  AllowStopAtWaits(true);
  const LineEnd end = ComputeLineSamples(family, i);
  AllowStopAtWaits(false);
  return end;
}

ErrorSet SurfaceErrors() { return state.errors; }

void ComputeWholeLines(bool whole) { state.wholeLines = whole; }

uint64_t SurfaceEvaluationCount() { return state.evaluations; }

}  // namespace expr
