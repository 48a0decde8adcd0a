// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/frame_axes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "text/fixed_text.h"
#include "text/scale_number.h"
#include "platform/graphics.h"
#include "render/graphics_text.h"
#include "render/line_primitives.h"
#include "render/view_transform.h"

namespace render {
namespace {

// Draws the frame of the plot, its ticks, their numbers and the axis names from the view that
// CurrentView returns, so BuildViewTransform has to run first. DrawFrameAndAxes sets the line
// style, draws the frame lines and then calls one function per axis. Each of these hands WalkFrom
// a tick callback, which projects the value, draws the mark and writes the label beside it. The
// frame lines and the axis functions choose their edges from the same `rightView`, so a change to
// one has to be made in the other.
constexpr int kFrameColour = 7;

// Passed on to the tick callback because a range that reaches below 0 is walked twice from 0: the
// direction lets the callback write that shared "0" once.
enum class Walk { Downward, Upward };

int Length(const char* text, size_t size) { return static_cast<int>(fixed_text::Length(text, size)); }

void ThickLine(ScreenPoint from, ScreenPoint to) { DrawThickLine(kFrameColour, from.x, from.y, to.x, to.y); }

// A tick step counts as whole when it is within 0.001 of its integer part.
bool IsWholeStep(double step) { return std::fabs(step - std::trunc(step)) < 0.001; }

// The step a walk uses: a negative step (possible from a definition file)
// walks with its size.
double WalkStep(double step) { return std::fabs(step); }

// Calls `tick` for value, value ± step, ... while `goOn` holds.
template <typename GoOn, typename Tick>
void WalkFrom(double start, double step, Walk direction, GoOn goOn, Tick tick) {
  // The value is built up by repeated addition, so rounding errors add up along a walk; an exact
  // test for 0.0 is dependable only at a walk that starts there. A zero step stays on one value
  // until the count ends it.
  double value = start;
  for (int count = 0; count < kMaxTicksPerWalk && goOn(value); ++count) {
    tick(value, direction);
    value = direction == Walk::Upward ? value + step : value - step;
  }
}

// The label of a tick value: an integer for a whole step, else the short
// real text.
void TickLabel(double value, bool wholeStep, char* buffer, unsigned size) {
  if (wholeStep) {
    FormatTickInteger(value, buffer, size);
  } else {
    scale_number::FormatScaleNumber(value, scale_number::kMilliMode, buffer, size);
  }
}

void Text(int x, int y, const char* text, size_t size) { DrawRomText(x, y, text, size, kFrameColour); }

void DrawXAxis(const ViewTransform& view, bool rightView) {
  // The X axis lies on the low Y edge in the right view and on the high Y edge otherwise, where
  // DrawFrameAndAxes draws its line.
  const double yEdge = rightView ? view.yOrigin : view.yHigh;
  const double step = WalkStep(view.xTick);
  const bool whole = IsWholeStep(step);
  auto tick = [&](double value, Walk walk) {
    const ScreenPoint p = ProjectPoint(value, yEdge, view.zLow);
    // The mark rises 5 rows from the axis. The cast is needed because `p.y - 5` is an int, which
    // braces refuse to narrow.
    ThickLine(p, ScreenPoint{p.x, static_cast<int16_t>(p.y - 5)});
    if (!view.writeTickNumbers) return;
    // With xLow = -2 both walks pass here, and the downward one writes the "0"; xOrigin is then
    // -2, so the upward one skips it. With xOrigin = 0 there is only the upward walk, which writes
    // it 6 rows lower.
    if (value == 0.0) {
      if (walk == Walk::Downward) {
        Text(rightView ? p.x - 10 : p.x + 5, p.y + 4, "0", 1);
      } else if (view.xOrigin >= 0.0) {
        Text(rightView ? p.x - 8 : p.x + 2, p.y + 10, "0", 1);
      }
      return;
    }
    char label[9];
    TickLabel(value, whole, label, sizeof label);
    // Characters are 8 pixels wide: "100" takes 24, so in the right view with a whole step it
    // starts at p.x - 26 and ends 2 pixels short of the tick.
    const int width = 8 * Length(label, sizeof label);
    const int x = rightView ? (whole ? p.x - width - 2 : p.x - width + 2) : p.x + 5;
    Text(x, p.y + 4, label, sizeof label);
  };
  // Starting at 0 keeps the ticks on multiples of the step: -2.5 to 3 with step 1 gives 0, -1, -2
  // and then 0, 1, 2, 3. A range without negative values starts at its origin instead.
  if (view.xLow < 0.0) {
    WalkFrom(0.0, step, Walk::Downward, [&](double v) { return v >= view.xLow; }, tick);
    WalkFrom(0.0, step, Walk::Upward, [&](double v) { return v <= view.xHigh; }, tick);
  } else {
    WalkFrom(view.xOrigin, step, Walk::Upward, [&](double v) { return v <= view.xHigh; }, tick);
  }
  // The name hangs from the middle of the range, further away when the step is not whole.
  const ScreenPoint anchor = ProjectPoint((view.xHigh + view.xLow) / 2, yEdge, view.zLow);
  const int width = 8 * Length(view.xLabel, sizeof view.xLabel);
  if (rightView) {
    DrawMixedText(anchor.x - width - (whole ? 10 : 15), anchor.y + 24, view.xLabel, sizeof view.xLabel, kFrameColour);
  } else if (whole) {
    DrawMixedText(anchor.x + 10, anchor.y + 16, view.xLabel, sizeof view.xLabel, kFrameColour);
  } else {
    DrawMixedText(anchor.x + 20, anchor.y + 31, view.xLabel, sizeof view.xLabel, kFrameColour);
  }
}

void DrawZAxis(const ViewTransform& view, bool rightView) {
  const double yEdge = rightView ? view.yOrigin : view.yHigh;
  const double step = WalkStep(view.zTick);
  const bool whole = IsWholeStep(step);
  // Z marks run along the X axis, over the first 2% of its range: from 0 to 50 they reach to x =
  // 1.
  const double stubX = view.xOrigin + 0.02 * (view.xHigh - view.xOrigin);
  const int originColumn = static_cast<int>(view.screenOriginX);
  auto tick = [&](double value, Walk) {
    const ScreenPoint inner = ProjectPoint(stubX, yEdge, value);
    const ScreenPoint outer = ProjectPoint(view.xOrigin, yEdge, value);
    ThickLine(inner, outer);
    if (!view.writeTickNumbers) return;
    char label[11];
    TickLabel(value, whole, label, sizeof label);
    const int width = 8 * Length(label, sizeof label);
    // Tested after the mark is drawn, so near the top of the screen a tick loses its number but
    // keeps its line.
    if (outer.y - 7 <= 0) return;
    const int x = rightView ? originColumn - width - (whole ? 4 : 3) : outer.x + 5;
    Text(x, outer.y - 7, label, sizeof label);
  };
  // The walk starts at 0 even if zLow is higher, which keeps ticks on multiples of the step: with
  // zLow = 3 and step 2, the values 0 and 2 are passed over and 4 is the first drawn. Passed-over
  // values count towards kMaxTicksPerWalk too.
  WalkFrom(0.0, step, Walk::Upward, [&](double v) { return v < view.zHigh; },
           [&](double value, Walk walk) {
             if (value >= view.zLow) tick(value, walk);
           });
  if (view.zLow < 0.0) {
    // Starts at -step because the upward walk has already drawn 0. The factor leaves out a tick on
    // the low end itself, even after rounding: for zLow = -10 and step 5, -5 is drawn, but -10 is
    // not above -9.999.
    WalkFrom(-step, step, Walk::Downward, [&](double v) { return v > view.zLow * 0.9999; }, tick);
  }
  const int nameLength = Length(view.zLabel, sizeof view.zLabel);
  if (rightView) {
    const int top = static_cast<int>(view.zAxisTop) - 26;
    if (top > 0) DrawMixedText(originColumn - nameLength / 2 - 18, top, view.zLabel, sizeof view.zLabel, kFrameColour);
  } else {
    const ScreenPoint anchor = ProjectPoint(view.xOrigin, view.yHigh, view.zHigh);
    if (anchor.y - 25 > 0) DrawMixedText(anchor.x - 2, anchor.y - 25, view.zLabel, sizeof view.zLabel, kFrameColour);
  }
  // Written even when tick numbers are off. With a whole step and numbers on, it lands exactly on
  // the "0" the tick wrote.
  if (view.zLow <= 0.0 && 0.0 <= view.zHigh) {
    const ScreenPoint zero = ProjectPoint(view.xOrigin, yEdge, 0.0);
    Text(rightView ? originColumn - 12 : zero.x + 5, zero.y - 7, "0", 1);
  }
}

void DrawYAxis(const ViewTransform& view, bool rightView) {
  const double step = WalkStep(view.yTick);
  const bool whole = IsWholeStep(step);
  // Y ticks stand on the xHigh edge in both views, since the frame line p3 to p4 is drawn in both.
  auto tick = [&](double value, Walk walk) {
    const ScreenPoint p = ProjectPoint(view.xHigh, value, view.zLow);
    ThickLine(p, ScreenPoint{p.x, static_cast<int16_t>(p.y - 5)});
    if (!view.writeTickNumbers) return;
    if (value == 0.0) {
      // Only the upward walk writes the zero, so a range walked both ways gets it once. In the
      // right view a range without negative values gets none.
      if (walk == Walk::Upward && (view.yLow < 0.0 || !rightView)) Text(p.x - 4, p.y + 7, "0", 1);
      return;
    }
    char label[9];
    TickLabel(value, whole, label, sizeof label);
    Text(p.x - (8 * Length(label, sizeof label)) / 2, p.y + 7, label, sizeof label);
  };
  if (view.yLow < 0.0) {
    WalkFrom(0.0, step, Walk::Downward, [&](double v) { return v >= view.yLow; }, tick);
    WalkFrom(0.0, step, Walk::Upward, [&](double v) { return v <= view.yHigh; }, tick);
  } else {
    WalkFrom(view.yOrigin, step, Walk::Upward, [&](double v) { return v <= view.yHigh; }, tick);
  }
  const ScreenPoint anchor = ProjectPoint(view.xHigh, (view.yHigh + view.yLow) / 2, view.zLow);
  const int width = 8 * Length(view.yLabel, sizeof view.yLabel);
  DrawMixedText(rightView ? anchor.x : anchor.x - width - 10, anchor.y + 29, view.yLabel, sizeof view.yLabel,
                kFrameColour);
}

}  // namespace

void FormatTickInteger(double value, char* buffer, unsigned size) {
  // Limited before the cast, because converting a double that does not fit an int is undefined:
  // 40000 becomes 32767.
  double whole = std::trunc(value);
  if (whole > 32767.0) whole = 32767.0;
  if (whole < -32767.0) whole = -32767.0;
  const int number = static_cast<int>(whole);
  char text[16];  // at most "-32767"
  // The sign comes from the untruncated value and the digits from the size of the number, so -12.7
  // gives "-" and 12.
  std::snprintf(text, sizeof text, "%s%d", value < 0.0 ? "-" : "", number < 0 ? -number : number);
  fixed_text::Copy(buffer, size, text);
}

void DrawFrameAndAxes() {
  const ViewTransform& view = CurrentView();
  const bool rightView = IsRightView(view);
  const ScreenPoint p1 = ProjectPoint(view.xOrigin, view.yOrigin, view.zHigh);
  const ScreenPoint p2 = ProjectPoint(view.xOrigin, view.yHigh, view.zHigh);
  const ScreenPoint p3 = ProjectPoint(view.xHigh, view.yOrigin, view.zLow);
  const ScreenPoint p4 = ProjectPoint(view.xHigh, view.yHigh, view.zLow);
  const ScreenPoint p5 = ProjectPoint(view.xOrigin, view.yHigh, view.zLow);
  const ScreenPoint origin{view.originPixelX, view.originPixelY};
  // Set before the first line, as neither the frame lines nor the axis functions set a style
  // themselves.
  graphics::SetLineStyle(0xFFFF);
  if (rightView) {
    ThickLine(origin, p1);
    ThickLine(origin, p3);
  } else {
    ThickLine(p5, p2);
    ThickLine(p5, p4);
  }
  ThickLine(p3, p4);
  ThickLine(p1, p2);
  DrawXAxis(view, rightView);
  DrawZAxis(view, rightView);
  DrawYAxis(view, rightView);
}

}  // namespace render
