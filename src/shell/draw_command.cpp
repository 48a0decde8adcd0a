// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/draw_command.h"

#include "definition/definition.h"
#include "expr/definition_compiler.h"
#include "expr/surface_grid.h"
#include "menus/menu.h"
#include "platform/dos.h"
#include "render/frame_axes.h"
#include "render/surface_lines.h"
#include "render/view_transform.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

namespace shell {
namespace {

using console_text::Beep;
using expr::Family;

// Draws the surface in a fixed order: compile, set up the view, draw the frame, then the lines of
// the AlongX family and, unless that was interrupted, those of AlongY. DrawSurface leads,
// DrawFamily chooses the order and colour of the lines and watches the keyboard, and DrawLine
// computes and plots one line. The definition is the shared one from TheDefinition, read again by
// DrawFamily, so it must not change during a Draw.
constexpr int kLastLine = expr::kGridLineCount - 1;

// Lengths become screen edges here. Screen rows count downward, so the top of the Z axis is the
// origin minus the length: originY 300 with lengthZ 200 gives zBottom 300 and zTop 100.
void SetUpView(const definition::Definition& d) {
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
}

// A line stopped while it was computed is not drawn.
expr::LineEnd DrawLine(Family family, int i, int colour, bool samplesUpward) {
  const double* z = nullptr;
  if (expr::LineSamples(family, i, z) == expr::LineEnd::Stopped) return expr::LineEnd::Stopped;
  double x[expr::kSamplesPerLine];
  double y[expr::kSamplesPerLine];
  expr::LineCoordinates(family, i, x, y);
  render::PlotSurfacePoints(colour, x, y, z, expr::kSamplesPerLine, !samplesUpward);
  return expr::LineEnd::Done;
}

// Turns the number of grid lines into a stride over the line indices: 40 takes each index, 20
// every second, 10 every fourth. Values between fall to the coarser stride, so 30 gives 2, and
// anything below 20 gives 4.
int IndexStep(uint16_t gridLines) {
  if (gridLines >= 40) return 1;
  if (gridLines >= 20) return 2;
  return 4;
}

enum class FamilyEnd { Completed, Interrupted };

// Draws a family from the front of the picture to the back; E between two
// lines, or E or Esc at a wait while a line is computed, stops it.
FamilyEnd DrawFamily(Family family, DrawSound sound) {
  const definition::Definition& d = definition::TheDefinition();
  render::ResetHorizons();
  int colour = family == Family::AlongX ? 15 : 14;
  const int step = IndexStep(d.view.gridLines);
  // AlongY runs from the last index down at any angle. AlongX does so only for an angleX above 0;
  // at 0 or below it starts from index 0.
  const bool downward = family == Family::AlongY || d.view.angleX > 0;
  const bool samplesUpward = family == Family::AlongY && d.view.angleX >= 0;
  for (int n = 0; n <= kLastLine; n += step) {
    const int i = downward ? kLastLine - n : n;
    render::BeginSurfaceLine();
    bool stop = DrawLine(family, i, colour, samplesUpward) == expr::LineEnd::Stopped;
    colour = NextColour(colour);
    // Asked only after a finished line. The key is taken from the buffer either way, so one other
    // than E is lost, and Esc does not stop the drawing here.
    if (!stop && dos::KeyAvailable(dos::KeyCheck::Busy)) {
      const uint8_t key = dos::ReadKey();
      stop = key == 'E' || key == 'e';
    }
    if (stop) {
      if (downward && sound == DrawSound::Beeps) Beep();
      return FamilyEnd::Interrupted;
    }
  }
  if (sound == DrawSound::Beeps) Beep();
  return FamilyEnd::Completed;
}

void ShowErrorSummary() {
  while (dos::KeyAvailable(dos::KeyCheck::Pending)) dos::ReadKey();
  struct Summary {
    expr::ErrorBit bit;
    const char* message;
  };
  static const Summary kSummaries[] = {
      {expr::NegativeSqrt, "負数の平方根があった"}, {expr::FpZeroDivide, "0 割りがあった"},
      {expr::FpOverflow, "実数オーバーフローがあった"}, {expr::FpDenormal, "不正実数があった"},
      {expr::FpInexact, "不正実数があった"},           {expr::NegativeLog, "負数 Log があった"},
  };
  for (const Summary& summary : kSummaries) {
    if ((expr::SurfaceErrors() & summary.bit) != 0) console_text::ShowMessage(Sj(summary.message));
  }
}

}  // namespace

// Runs through 2 to 7 and 9 to 15 and round again: 7 gives 9, 15 gives 2. The test for 0 and 1
// serves callers that pass -1 or 0.
int NextColour(int colour) {
  ++colour;
  if (colour == 16) return 2;
  if (colour == 8) return 9;
  if (colour == 0 || colour == 1) return 2;
  return colour;
}

// ForgetLinesIfChanged stands left of the && so that a silent Draw forgets outdated lines too;
// swapped, it would be skipped.
bool DrawSurface(DrawSound sound) {
  definition::Definition& d = definition::TheDefinition();
  if (!expr::PrepareSurface(d)) return false;
  SetUpView(d);
  render::DrawFrameAndAxes();
  // A new surface is computed from the start: the beep says so.
  if (expr::ForgetLinesIfChanged(d) && sound == DrawSound::Beeps) Beep();
  expr::AnalyseDependencies(d);
  // An interrupted first family skips both summaries and the second family. An interrupted second
  // one still gets its summary.
  if (DrawFamily(Family::AlongX, sound) == FamilyEnd::Completed) {
    ShowErrorSummary();
    DrawFamily(Family::AlongY, sound);
    ShowErrorSummary();
  }
  menu::ClearEditedMarks();
  return true;
}

}  // namespace shell
