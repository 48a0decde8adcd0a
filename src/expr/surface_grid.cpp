#include "expr/surface_grid.h"

#include <cstdio>
#include <new>

#include "expr/definition_compiler.h"
#include "expr/evaluation_waits.h"
#include "expr/rpn_code.h"
#include "platform/dos.h"
#include "text/console_text.h"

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

struct GridState {
  GridLine* alongX[kGridLineCount]{};
  GridLine* alongY[kGridLineCount]{};
  bool firstDraw{true};
  uint64_t evaluations{0};
  // What one Draw works with.
  char surfaceRpn[kSurfaceRpnSize]{};
  RpnCode surfaceCode;
  ErrorSet errors{0};
  Steps steps;
};
GridState state;

[[noreturn]] void OutOfMemory(const char* text) {
  console_text::WriteText(text);
  console_text::NewLine();
  dos::Exit(1);
}

GridLine& Line(Family family, int i) { return family == Family::AlongX ? *state.alongX[i] : *state.alongY[i]; }

// Computes the samples of line i of a family; a failing parameter stops it
// and leaves the line invalid. E or Esc at a wait of an evaluation stops
// the drawing: the line stays invalid.
LineEnd ComputeLineSamples(Family family, int i) {
  definition::Definition& d = definition::TheDefinition();
  GridLine& line = Line(family, i);
  for (int j = 0; j <= kLastSample; ++j) {
    const double x = SampleX(family, i, j);
    const double y = SampleY(family, i, j);
    if (!EvaluateParameters(d, x, y, family == Family::AlongX ? 'X' : 'Y', j == 0, state.errors)) {
      if (StopAtWaitRequested()) return LineEnd::Stopped;
      console_text::Beep();
      return LineEnd::Done;
    }
    double result = 0.0;
    EvaluateRpnCode(state.surfaceCode, d.parameters, x, y, result, state.errors);
    ++state.evaluations;
    if (StopAtWaitRequested()) return LineEnd::Stopped;
    line.z[j] = result;
  }
  line.valid = true;
  return LineEnd::Done;
}

}  // namespace

void InitSurfaceGrid() {
  for (int i = 0; i < kGridLineCount; ++i) {
    // The lines are made once; a second start-up (tests) reuses them.
    if (state.alongX[i] == nullptr) state.alongX[i] = new (std::nothrow) GridLine;
    if (state.alongY[i] == nullptr) state.alongY[i] = new (std::nothrow) GridLine;
    if (state.alongX[i] == nullptr || state.alongY[i] == nullptr) {
      char text[32];
      std::snprintf(text, sizeof text, "memory error!%3d", i);
      OutOfMemory(text);
    }
  }
  for (int i = 0; i < kGridLineCount; ++i) {
    state.alongX[i]->valid = false;
    state.alongY[i]->valid = false;
  }
  state.firstDraw = true;
  state.evaluations = 0;
}

bool PrepareSurface(definition::Definition& d) {
  state.errors = 0;
  if (!CompileDefinition(d, state.surfaceRpn, state.errors)) return false;
  DecodeRpn(state.surfaceRpn, sizeof state.surfaceRpn, d.parameters, state.surfaceCode);
  const definition::AxisSetting& x = d.axes[definition::kAxisX];
  const definition::AxisSetting& y = d.axes[definition::kAxisY];
  state.steps = Steps{(x.high - x.low) / 280, (y.high - y.low) / 280, (x.high - x.low) / 40, (y.high - y.low) / 40,
                      x.low, y.low};
  return true;
}

bool ForgetLinesIfChanged(const definition::Definition& d) {
  if (!d.changed && !state.firstDraw) return false;
  for (int i = 0; i < kGridLineCount; ++i) {
    state.alongX[i]->valid = false;
    state.alongY[i]->valid = false;
  }
  state.firstDraw = false;
  return true;
}

double SampleX(Family family, int i, int j) {
  return family == Family::AlongX ? j * state.steps.x280 + state.steps.xLow : i * state.steps.x40 + state.steps.xLow;
}

double SampleY(Family family, int i, int j) {
  return family == Family::AlongX ? i * state.steps.y40 + state.steps.yLow : j * state.steps.y280 + state.steps.yLow;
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

uint64_t SurfaceEvaluationCount() { return state.evaluations; }

}  // namespace expr
