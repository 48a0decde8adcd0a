// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The surface drawn as grid lines with hidden parts removed: for every
// screen column the highest and lowest rows reached so far form a floating
// horizon, and a new point is visible only on or above the upper one or on
// or below the lower one. Lines are drawn front to back.

#include <vector>

namespace render {

constexpr int kHorizonColumns = 641;

// Fresh horizons for a family of lines.
void ResetHorizons();
// Lifts the pen before the first sample of a line.
void BeginSurfaceLine();
// The next sample of the line, in world coordinates.
void PlotSurfacePoint(int colour, double x, double y, double z);
// The `count` samples (x[j], y[j], z[j]) of a line, one after the other as
// PlotSurfacePoint takes them: j from 0 up, or from count - 1 down.
void PlotSurfacePoints(int colour, const double* x, const double* y, const double* z, int count, bool backward);

enum class PenState { PenUp = 0, PenStarted = 1, PenDrawing = 2 };

// For tests: every PlotSurfacePoint call is noted in `calls` while it is set
// (null stops it).
struct PlotCall {
  int colour{0};
  double x{0.0}, y{0.0}, z{0.0};
};
void RecordPlotsInto(std::vector<PlotCall>* calls);

// For tests: the pen and the horizon entries of a column.
PenState CurrentPenState();
int UpperHorizon(int column);
int LowerHorizon(int column);

}  // namespace render
