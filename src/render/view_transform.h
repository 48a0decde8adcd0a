// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parallel projection of the plot: built from the definition at the
// start of every Draw, it turns a world point (x, y, z) into a pixel of the
// 640 x 480 screen.

#include <cstddef>
#include <cstdint>

namespace render {

constexpr double kPi = 3.1415926536;
constexpr double kHalfPi = 1.5707963268;
constexpr size_t kAxisNameSize = 51;

struct ViewTransform {
  double screenOriginX{0.0};
  double screenOriginY{0.0};
  double xAxisLength{0.0};
  double yAxisLength{0.0};
  double zAxisLength{0.0};
  double zAxisTop{0.0};
  double xLow{0.0}, xHigh{0.0}, xTick{0.0};
  double yLow{0.0}, yHigh{0.0}, yTick{0.0};
  double zLow{0.0}, zHigh{0.0}, zTick{0.0};
  double angleXRad{0.0};
  double angleZRad{0.0};
  bool angleXPositive{false};  // angleX > 0 (a zero angle, used as 0.01 rad, counts as positive)
  double xDirection{0.0};      // screen direction of the X axis, radians, 0..pi
  double yDirection{0.0};      // of the Y axis: along (cos, -sin) in screen coordinates
  double xOrigin{0.0};
  double yOrigin{0.0};
  double scaleX{0.0};
  double scaleY{0.0};
  double scaleZ{0.0};
  int16_t originPixelX{0};
  int16_t originPixelY{0};
  bool writeTickNumbers{false};
  char xLabel[kAxisNameSize]{};
  char yLabel[kAxisNameSize]{};
  char zLabel[kAxisNameSize]{};
  // The projection's factors, made once per Draw: pixels per world unit
  // along the screen's x and y for each axis.
  double xToScreenX{0.0}, yToScreenX{0.0};
  double xToHeight{0.0}, yToHeight{0.0};
};

const ViewTransform& CurrentView();

// Everything a view is made of: where the axes go on the screen (pixels:
// the X axis from xLeft to xRight, the Y axis yEnd - yStart long, the Z axis
// from row zBottom up to row zTop), the ranges and ticks of the three axes,
// the two view angles, the axis names and whether ticks get numbers.
struct ViewSetup {
  int xLeft{0}, xRight{0}, yStart{0}, yEnd{0}, zBottom{0}, zTop{0};
  double xLow{0.0}, xHigh{0.0}, xTick{0.0};
  double yLow{0.0}, yHigh{0.0}, yTick{0.0};
  double zLow{0.0}, zHigh{0.0}, zTick{0.0};
  double angleXDeg{0.0};
  double angleZDeg{0.0};
  const char* xLabel{""};
  const char* yLabel{""};
  const char* zLabel{""};
  size_t labelSize{1};
  bool writeTickNumbers{false};
};

// Makes the view of a Draw whole, in one step: the axes foreshortened by the
// angles and every scale derived, so no half-made view is ever projected.
void BuildViewTransform(const ViewSetup& setup);

struct ScreenPoint {
  int16_t x{0};
  int16_t y{0};
};

// Rows at or beyond this mark a point far below the screen.
constexpr int kFarBelowRow = 1000;

// The pixel of a world point. Positions beyond the signed 16-bit range are
// limited to it.
ScreenPoint ProjectPoint(double x, double y, double z);

// The same with the view at hand (for the many points of a surface).
inline int16_t ToScreenInt16(double value) {
  if (!(value >= -32768.0)) return -32768;  // also NaN
  if (value > 32767.0) return 32767;
  return static_cast<int16_t>(value);
}

inline ScreenPoint ProjectPoint(const ViewTransform& view, double x, double y, double z) {
  const double u = x - view.xOrigin;
  const double v = y - view.yOrigin;
  const double sx = u * view.xToScreenX + view.screenOriginX + v * view.yToScreenX + 0.5;
  const double h = view.scaleZ * z + v * view.yToHeight - u * view.xToHeight;
  const double s = view.zLow > 0.0 ? view.screenOriginY - h : view.scaleZ * view.zLow + (view.screenOriginY - h);
  ScreenPoint point;
  point.x = ToScreenInt16(sx);
  point.y = s >= kFarBelowRow ? static_cast<int16_t>(kFarBelowRow) : ToScreenInt16(s + 0.5);
  return point;
}

// The right view: the X axis runs to the lower right.
inline bool IsRightView(const ViewTransform& view) { return view.xDirection < kHalfPi; }

}  // namespace render
