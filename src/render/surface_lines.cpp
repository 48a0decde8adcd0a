// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/surface_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/graphics.h"
#include "render/view_transform.h"

namespace render {
namespace {

// These two let a fresh column accept any first point, since a projected row is at most 1000.
// After a point in row 200 both entries are 200.
constexpr int16_t kNoUpper = 1000;
constexpr int16_t kNoLower = 0;

struct Point {
  int x{0};
  int y{0};
};

struct HorizonState {
  int16_t upper[kHorizonColumns];
  int16_t lower[kHorizonColumns];
  // The horizons as they stood when the pen last went down. The run's own points move upper and
  // lower, so a line doubling back within one column would otherwise hide itself.
  int16_t upperAtRunStart[kHorizonColumns];
  int16_t lowerAtRunStart[kHorizonColumns];
  PenState pen{PenState::PenUp};
  Point last;
  std::vector<PlotCall>* recorder{nullptr};
};
HorizonState state;

// Column 640 has a horizon entry but no pixel, so a run starting there begins at 639.
Point ClampToScreen(ScreenPoint point) {
  return Point{std::clamp<int>(point.x, 0, 639), std::clamp<int>(point.y, 0, 479)};
}

void StartRun(ScreenPoint projected) {
  state.last = ClampToScreen(projected);
  std::memcpy(state.upperAtRunStart, state.upper, sizeof state.upper);
  std::memcpy(state.lowerAtRunStart, state.lower, sizeof state.lower);
  state.pen = PenState::PenStarted;
}

// The first segment of every visible run is not drawn, so a visible line
// starts one sample late.
void DrawSegment(Point from, Point to, int colour) {
  if (state.pen == PenState::PenStarted) {
    state.pen = PenState::PenDrawing;
    return;
  }
  graphics::DrawLine(from.x, from.y, to.x, to.y, colour);
}

}  // namespace

void ResetHorizons() {
  std::fill(std::begin(state.upper), std::end(state.upper), kNoUpper);
  std::fill(std::begin(state.upperAtRunStart), std::end(state.upperAtRunStart), kNoUpper);
  std::fill(std::begin(state.lower), std::end(state.lower), kNoLower);
  std::fill(std::begin(state.lowerAtRunStart), std::end(state.lowerAtRunStart), kNoLower);
  state.pen = PenState::PenUp;
}

void BeginSurfaceLine() { state.pen = PenState::PenUp; }

namespace {

// A sample of a line with the view at hand; made part of the loop over a
// line's samples.
[[gnu::always_inline]] inline void Plot(const ViewTransform& view, int colour, double x, double y, double z) {
  // Written so that a value that is no number (after an invalid operation
  // the user chose to go on from) is outside the range too.
  if (!(z > view.zLow && z < view.zHigh)) {
    state.pen = PenState::PenUp;
    return;
  }
  const ScreenPoint projected = ProjectPoint(view, x, y, z);
  if (state.pen == PenState::PenUp) {
    // A column beyond the horizons' range lies off the screen: hidden.
    if (projected.x < 0 || projected.x >= kHorizonColumns) return;
    if (projected.y <= state.upper[projected.x] || projected.y >= state.lower[projected.x]) StartRun(projected);
    return;
  }
  Point next{projected.x, projected.y};
  // A segment to a point off the screen ends on its border, in another colour.
  if (next.x < 0) next.x = 0, ++colour;
  if (next.x > 639) next.x = 639, ++colour;
  if (next.y < 0) next.y = 0, ++colour;
  if (next.y > 479) next.y = 479, ++colour;
  const Point last = state.last;
  if (next.y <= state.upper[next.x]) {
    DrawSegment(last, next, colour);
  } else if (next.y >= state.lower[last.x]) {
    DrawSegment(last, next, colour);
  } else if (next.x == last.x) {
    if (next.y <= state.upperAtRunStart[next.x]) {
      if (next.y > last.y) {
        DrawSegment(last, next, colour);
      } else {
        state.pen = PenState::PenUp;
      }
    } else if (next.y > state.lowerAtRunStart[next.x]) {
      if (next.y < last.y) {
        DrawSegment(last, next, colour);
      } else {
        state.pen = PenState::PenUp;
      }
    }
  }
  state.lower[next.x] = std::max<int16_t>(state.lower[next.x], static_cast<int16_t>(next.y));
  state.upper[next.x] = std::min<int16_t>(state.upper[next.x], static_cast<int16_t>(next.y));
  state.last = next;
}

}  // namespace

void PlotSurfacePoint(int colour, double x, double y, double z) {
  if (state.recorder != nullptr) state.recorder->push_back(PlotCall{colour, x, y, z});
  Plot(CurrentView(), colour, x, y, z);
}

void PlotSurfacePoints(int colour, const double* x, const double* y, const double* z, int count, bool backward) {
  if (state.recorder != nullptr) {
    for (int k = 0; k < count; ++k) {
      const int j = backward ? count - 1 - k : k;
      state.recorder->push_back(PlotCall{colour, x[j], y[j], z[j]});
    }
  }
  // The two directions apart, so each loop walks its samples plainly.
  const ViewTransform& view = CurrentView();
  if (backward) {
    for (int j = count - 1; j >= 0; --j) Plot(view, colour, x[j], y[j], z[j]);
  } else {
    for (int j = 0; j < count; ++j) Plot(view, colour, x[j], y[j], z[j]);
  }
}

// The vector is not owned and must outlive the recording. Samples are noted before any clipping.
void RecordPlotsInto(std::vector<PlotCall>* calls) { state.recorder = calls; }

PenState CurrentPenState() { return state.pen; }
// The column is not checked: it must be 0 to 640.
int UpperHorizon(int column) { return state.upper[column]; }
int LowerHorizon(int column) { return state.lower[column]; }

}  // namespace render
