#include "expr/surface_grid.h"

#include <cstdio>
#include <new>

#include "definition/definition.h"
#include "expr/definition_compiler.h"
#include "expr/evaluation_waits.h"
#include "expr/rpn_code.h"
#include "expr/rpn_evaluation.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "platform/dos.h"
#include "render/frame_axes.h"
#include "render/surface_lines.h"
#include "render/view_transform.h"

namespace expr {
namespace {

using console_text::Beep;

constexpr int kLastLine = kGridLineCount - 1;
constexpr int kLastSample = kSamplesPerLine - 1;

struct GridLine {
  bool valid{false};
  double z[kSamplesPerLine]{};
};

struct Steps {
  double x280{0.0}, y280{0.0}, x40{0.0}, y40{0.0};
  double xLow{0.0}, yLow{0.0};
};

enum class Family { AlongX, AlongY };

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

double SampleX(int j) { return j * state.steps.x280 + state.steps.xLow; }
double SampleY(int j) { return j * state.steps.y280 + state.steps.yLow; }
double LineY(int i) { return i * state.steps.y40 + state.steps.yLow; }
double LineX(int i) { return i * state.steps.x40 + state.steps.xLow; }

enum class LineEnd { Done, Stopped };

// Computes the samples of line i of a family; a failing parameter stops it
// and leaves the line invalid. E or Esc at a wait of an evaluation stops
// the drawing: the line stays invalid.
LineEnd ComputeLineSamples(Family family, int i) {
  definition::Definition& d = definition::TheDefinition();
  GridLine& line = family == Family::AlongX ? *state.alongX[i] : *state.alongY[i];
  for (int j = 0; j <= kLastSample; ++j) {
    const double x = family == Family::AlongX ? SampleX(j) : LineX(i);
    const double y = family == Family::AlongX ? LineY(i) : SampleY(j);
    if (!EvaluateParameters(d, x, y, family == Family::AlongX ? 'X' : 'Y', j == 0, state.errors)) {
      if (StopAtWaitRequested()) return LineEnd::Stopped;
      Beep();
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

LineEnd ComputeLine(Family family, int i) {
  AllowStopAtWaits(true);
  const LineEnd end = ComputeLineSamples(family, i);
  AllowStopAtWaits(false);
  return end;
}

// A line stopped while it was computed is not drawn.
LineEnd DrawLine(Family family, int i, int colour, bool samplesUpward) {
  GridLine& line = family == Family::AlongX ? *state.alongX[i] : *state.alongY[i];
  if (!line.valid && ComputeLine(family, i) == LineEnd::Stopped) return LineEnd::Stopped;
  for (int k = 0; k <= kLastSample; ++k) {
    const int j = samplesUpward ? k : kLastSample - k;
    if (family == Family::AlongX) {
      render::PlotSurfacePoint(colour, SampleX(j), LineY(i), line.z[j]);
    } else {
      render::PlotSurfacePoint(colour, LineX(i), SampleY(j), line.z[j]);
    }
  }
  return LineEnd::Done;
}

int IndexStep(uint16_t gridLines) {
  if (gridLines >= 40) return 1;
  if (gridLines >= 20) return 2;
  return 4;
}

enum class FamilyEnd { Completed, Interrupted };

// Draws a family from the front of the picture to the back; E between two
// lines, or E or Esc at a wait while a line is computed, stops it.
FamilyEnd DrawFamily(Family family) {
  const definition::Definition& d = definition::TheDefinition();
  render::ResetHorizons();
  int colour = family == Family::AlongX ? 15 : 14;
  const int step = IndexStep(d.view.gridLines);
  const bool downward = family == Family::AlongY || d.view.angleX > 0;
  const bool samplesUpward = family == Family::AlongY && d.view.angleX >= 0;
  for (int n = 0; n <= kLastLine; n += step) {
    const int i = downward ? kLastLine - n : n;
    render::BeginSurfaceLine();
    bool stop = DrawLine(family, i, colour, samplesUpward) == LineEnd::Stopped;
    colour = NextColour(colour);
    if (!stop && dos::KeyAvailable(dos::KeyCheck::Busy)) {
      const uint8_t key = dos::ReadKey();
      stop = key == 'E' || key == 'e';
    }
    if (stop) {
      if (downward) Beep();
      return FamilyEnd::Interrupted;
    }
  }
  Beep();
  return FamilyEnd::Completed;
}

void ShowErrorSummary() {
  while (dos::KeyAvailable(dos::KeyCheck::Pending)) dos::ReadKey();
  struct Summary {
    ErrorBit bit;
    const char* message;
  };
  static const Summary kSummaries[] = {
      {NegativeSqrt, "負数の平方根があった"}, {FpZeroDivide, "0 割りがあった"},
      {FpOverflow, "実数オーバーフローがあった"}, {FpDenormal, "不正実数があった"},
      {FpInexact, "不正実数があった"},           {NegativeLog, "負数 Log があった"},
  };
  for (const Summary& summary : kSummaries) {
    if ((state.errors & summary.bit) != 0) console_text::ShowMessage(Sj(summary.message));
  }
}

}  // namespace

int NextColour(int colour) {
  ++colour;
  if (colour == 16) return 2;
  if (colour == 8) return 9;
  if (colour == 0 || colour == 1) return 2;
  return colour;
}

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

bool DrawSurface() {
  definition::Definition& d = definition::TheDefinition();
  state.errors = 0;
  if (!CompileDefinition(d, state.surfaceRpn, state.errors)) return false;
  DecodeRpn(state.surfaceRpn, sizeof state.surfaceRpn, d.parameters, state.surfaceCode);

  const definition::AxisSetting& x = d.axes[definition::kAxisX];
  const definition::AxisSetting& y = d.axes[definition::kAxisY];
  const definition::AxisSetting& z = d.axes[definition::kAxisZ];
  render::BuildViewTransform(render::ViewSetup{
      .xLeft = d.view.originX,
      .xRight = d.view.originX + d.view.lengthX,
      .yStart = 0,
      .yEnd = d.view.lengthY,
      .zBottom = d.view.originY,
      .zTop = d.view.originY - d.view.lengthZ,
      .xLow = x.low, .xHigh = x.high, .xTick = x.tick,
      .yLow = y.low, .yHigh = y.high, .yTick = y.tick,
      .zLow = z.low, .zHigh = z.high, .zTick = z.tick,
      .angleXDeg = d.view.angleX,
      .angleZDeg = d.view.angleZ,
      .xLabel = x.label, .yLabel = y.label, .zLabel = z.label,
      .labelSize = sizeof x.label,
      .writeTickNumbers = d.view.showScale});
  render::DrawFrameAndAxes();

  state.steps = Steps{(x.high - x.low) / 280, (y.high - y.low) / 280, (x.high - x.low) / 40, (y.high - y.low) / 40,
                      x.low, y.low};
  if (d.changed || state.firstDraw) {
    Beep();
    for (int i = 0; i < kGridLineCount; ++i) {
      state.alongX[i]->valid = false;
      state.alongY[i]->valid = false;
    }
    state.firstDraw = false;
  }
  AnalyseDependencies(d);
  if (DrawFamily(Family::AlongX) == FamilyEnd::Completed) {
    ShowErrorSummary();
    DrawFamily(Family::AlongY);
    ShowErrorSummary();
  }
  menu::ClearEditedMarks();
  return true;
}

uint64_t SurfaceEvaluationCount() { return state.evaluations; }

}  // namespace expr
