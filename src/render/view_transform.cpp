// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/view_transform.h"

#include <cmath>
#include <utility>

#include "text/fixed_text.h"

namespace render {
namespace {

// Holds the one view that all projection reads, and builds it from a ViewSetup. The steps run in a
// fixed order: screen lengths, then ranges and angles, then names, and last CompleteTransform,
// which shortens the lengths by the angles and derives the scales and factors from them.
ViewTransform view;

int16_t ToInt16(double value) { return ToScreenInt16(value); }

// Where the axis starts: its low end, or 0 when the range starts just above 0.
double AxisOrigin(double low, double high) { return (low > 0.0 && low / high < 0.01) ? 0.0 : low; }

void SetDrawingArea(int xLeft, int xRight, int yStart, int yEnd, int zBottom, int zTop) {
  // The X and Z ends may come in either order. The Y length may be negative here;
  // CompleteTransform takes its size.
  if (xRight < xLeft) std::swap(xLeft, xRight);
  if (zTop > zBottom) std::swap(zTop, zBottom);
  view.screenOriginX = xLeft;
  view.xAxisLength = xRight - xLeft;
  view.yAxisLength = yEnd - yStart;
  view.screenOriginY = zBottom;
  view.zAxisLength = zBottom - zTop;
  view.zAxisTop = view.screenOriginY - view.zAxisLength;
}

void SetAxesAndView(double xLow, double xHigh, double xTick, double yLow, double yHigh, double yTick, double zLow,
                    double zHigh, double zTick, double angleXDeg, double angleZDeg) {
  view.xLow = xLow;
  view.xHigh = xHigh;
  view.xTick = xTick;
  view.yLow = yLow;
  view.yHigh = yHigh;
  view.yTick = yTick;
  view.zLow = zLow;
  view.zHigh = zHigh;
  view.zTick = zTick;
  double a1 = angleXDeg / 180.0 * kPi;
  double a2 = angleZDeg / 180.0 * kPi;
  view.angleXPositive = angleXDeg > 0.0;
  // A zero angle would divide by zero below.
  if (a1 == 0.0) {
    a1 = 0.01;
    view.angleXPositive = true;
  }
  if (a2 == 0.0) a2 = 0.01;
  view.angleXRad = a1;
  view.angleZRad = a2;
  // atan stays within a quarter turn either way, so adding kHalfPi gives 0 to pi. Angles of 45 and
  // 30 degrees give atan(2) + 1.571 = 2.678; -45 and 30 give 0.464, which IsRightView takes as the
  // right view.
  view.xDirection = std::atan(std::sin(a1) / (std::cos(a1) * std::sin(a2))) + kHalfPi;
  if (view.angleXPositive) {
    view.yDirection = std::atan(std::cos(a1) / (std::sin(a1) * std::sin(a2))) - kHalfPi;
  } else {
    view.yDirection = std::atan(std::sin(-a1) * std::cos(a2) / std::cos(a1));
  }
}

void SetAxisNames(const char* xLabel, const char* yLabel, const char* zLabel, size_t labelSize) {
  fixed_text::Copy(view.xLabel, xLabel, labelSize);
  fixed_text::Copy(view.yLabel, yLabel, labelSize);
  fixed_text::Copy(view.zLabel, zLabel, labelSize);
}

void CompleteTransform(bool writeTickNumbers) {
  const double a1 = view.angleXRad;
  const double a2 = view.angleZRad;
  const double s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2);
  // At 45 and 30 degrees the factor is sqrt(0.5 + 0.5 * 0.25) = 0.79, so 300 pixels become about
  // 237.
  view.xAxisLength = std::fabs(view.xAxisLength * std::sqrt(s1 * s1 + c1 * c1 * s2 * s2));
  view.yAxisLength = std::fabs(view.yAxisLength * std::sqrt(c1 * c1 + s1 * s1 * s2 * s2));
  view.zAxisLength = view.zAxisLength * std::cos(a2);
  // Worked out again because the Z length has just shrunk: 300 pixels up from row 400 at 60
  // degrees become 150, and the top moves from row 100 to 250.
  view.zAxisTop = view.screenOriginY - view.zAxisLength;
  view.writeTickNumbers = writeTickNumbers;
  // The origins must be known before the scales, which divide by the distance from origin to high
  // end. A range from 0.005 to 1 gets origin 0 and is scaled over a width of 1.
  view.xOrigin = AxisOrigin(view.xLow, view.xHigh);
  view.yOrigin = AxisOrigin(view.yLow, view.yHigh);
  view.scaleX = view.xAxisLength / (view.xHigh - view.xOrigin);
  view.scaleY = view.yAxisLength / (view.yHigh - view.yOrigin);
  view.scaleZ = view.zAxisLength / (view.zHigh - view.zLow);
  view.xToScreenX = std::cos(view.xDirection) * view.scaleX;
  view.yToScreenX = std::cos(view.yDirection) * view.scaleY;
  view.xToHeight = std::sin(view.xDirection) * view.scaleX;
  view.yToHeight = std::sin(view.yDirection) * view.scaleY;
  view.originPixelX = ToInt16(view.screenOriginX);
  view.originPixelY = ToInt16(view.screenOriginY);
}

}  // namespace

// The reference stays bound to the shared view, so the next BuildViewTransform changes what its
// holder sees.
const ViewTransform& CurrentView() { return view; }

void BuildViewTransform(const ViewSetup& setup) {
  // Clears everything left from the view before.
  view = ViewTransform{};
  SetDrawingArea(setup.xLeft, setup.xRight, setup.yStart, setup.yEnd, setup.zBottom, setup.zTop);
  SetAxesAndView(setup.xLow, setup.xHigh, setup.xTick, setup.yLow, setup.yHigh, setup.yTick, setup.zLow,
                 setup.zHigh, setup.zTick, setup.angleXDeg, setup.angleZDeg);
  SetAxisNames(setup.xLabel, setup.yLabel, setup.zLabel, setup.labelSize);
  CompleteTransform(setup.writeTickNumbers);
}

ScreenPoint ProjectPoint(double x, double y, double z) { return ProjectPoint(view, x, y, z); }

}  // namespace render
