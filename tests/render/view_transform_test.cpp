// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/frame_axes.h"
#include "support/in_process.h"

namespace {

using render::CurrentView;
using render::ProjectPoint;

// Multiplying by this turns the view's directions, held in radians, into degrees.
constexpr double kDegree = 180.0 / 3.1415926536;

// The built-in definition's axes and view.
void SetUpBuiltInView(double angleX = -60, double angleZ = 60) {
  // This sets the one current view that CurrentView and ProjectPoint read afterwards, so it has to
  // run before either. zTop comes to -50, above the screen's first row; only the tilted axis has
  // to fit.
  render::BuildViewTransform(render::ViewSetup{.xLeft = 300, .xRight = 300 + 160, .yStart = 0, .yEnd = 160, .zBottom = 250, .zTop = 250 - 300, .xLow = 0.0, .xHigh = 2.8, .xTick = 1.0, .yLow = -2.0, .yHigh = 4.0, .yTick = 1.0, .zLow = -1.1, .zHigh = 2.2, .zTick = 1.0, .angleXDeg = angleX, .angleZDeg = angleZ, .writeTickNumbers = true});
}

TEST(ViewTransform, TheBuiltInViewGivesItsNumbers) {
  SetUpBuiltInView();
  const render::ViewTransform& view = CurrentView();
  EXPECT_NEAR(view.xDirection * kDegree, 26.565, 0.001);
  EXPECT_NEAR(view.yDirection * kDegree, 40.893, 0.001);
  // Lengths are in pixels along the tilted axes: the 300 rows from zBottom to zTop shrink by cos
  // 60 to 150. Each scale is length over range, as in 150 / 3.3 = 45.455 for Z.
  EXPECT_NEAR(view.xAxisLength, 154.919, 0.001);
  EXPECT_NEAR(view.yAxisLength, 144.222, 0.001);
  EXPECT_NEAR(view.zAxisLength, 150.000, 0.001);
  EXPECT_NEAR(view.scaleX, 55.328, 0.001);
  EXPECT_NEAR(view.scaleY, 24.037, 0.001);
  EXPECT_NEAR(view.scaleZ, 45.455, 0.001);
  struct Case {
    double x, y, z;
    int sx, sy;
  };
  // Rows grow downward, so X lowers a point and Y raises it. Results are rounded, not truncated: x
  // = 2.8 adds 154.919 x cos 26.565 = 138.56 columns to 300, giving 439.
  const Case cases[] = {{0.0, -2.0, -1.1, 300, 250}, {2.8, -2.0, -1.1, 439, 319}, {0.0, 4.0, -1.1, 409, 156},
                        {2.8, 4.0, -1.1, 548, 225},  {0.0, -2.0, 2.2, 300, 100},  {0.0, 4.0, 2.2, 409, 6}};
  for (const Case& c : cases) {
    const render::ScreenPoint p = ProjectPoint(c.x, c.y, c.z);
    EXPECT_EQ(p.x, c.sx) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(p.y, c.sy) << c.x << " " << c.y << " " << c.z;
  }
}

TEST(ViewTransform, PositiveAndZeroXAnglesTurnTheXAxisLeft) {
  SetUpBuiltInView(30, 45);
  EXPECT_NEAR(CurrentView().xDirection * kDegree, 129.23, 0.01);
  EXPECT_NEAR(CurrentView().yDirection * kDegree, -22.21, 0.01);
  EXPECT_FALSE(render::IsRightView(CurrentView()));

  SetUpBuiltInView(0, 60);  // used as 0.01 radian
  // The bound is a quarter turn in radians; beyond it the cosine is negative and X runs left.
  EXPECT_GT(CurrentView().xDirection, 1.5707963268);
  EXPECT_LT(CurrentView().xDirection, 1.6);
  EXPECT_TRUE(CurrentView().angleXPositive);
}

TEST(ViewTransform, AxisOriginsAndAZRangeAboveZero) {
  // The two low ends, 0.005 and 0.02, fall on either side of the limit for moving an axis origin
  // to 0.
  render::BuildViewTransform(render::ViewSetup{.xLeft = 300, .xRight = 460, .yStart = 0, .yEnd = 160, .zBottom = 250, .zTop = -50, .xLow = 0.005, .xHigh = 1.0, .xTick = 1.0, .yLow = 0.02, .yHigh = 1.0, .yTick = 1.0, .zLow = 10.0, .zHigh = 20.0, .zTick = 1.0, .angleXDeg = -60, .angleZDeg = 60, .writeTickNumbers = true});
  const render::ViewTransform& view = CurrentView();
  EXPECT_EQ(view.xOrigin, 0.0);   // starts just above 0: the axis starts at 0
  EXPECT_EQ(view.yOrigin, 0.02);
  // The base of the drawing lies 10 x scaleZ above the origin row.
  const render::ScreenPoint base = ProjectPoint(0.0, 0.02, 10.0);
  // The tolerance of one row allows for the whole-number row.
  EXPECT_NEAR(base.y, 250 - 10 * view.scaleZ, 1.0);
}

TEST(ViewTransform, FarPointsAreLimited) {
  SetUpBuiltInView();
  // Unlimited, the row would be about 250 + 998.9 x 45.455 = 45654.
  EXPECT_EQ(ProjectPoint(0.0, -2.0, -1000.0).y, 1000);  // far below the screen: exactly 1000
  const render::ScreenPoint far = ProjectPoint(1e9, -2.0, 1e12);
  // Other overflows stop at the ends of the signed 16-bit range. The huge x pushes the point down,
  // but the larger z outweighs it.
  EXPECT_EQ(far.x, 32767);
  EXPECT_EQ(far.y, -32768);
}

TEST(TickInteger, TruncatesAndKeepsTheSign) {
  // The sign comes from the value before truncation, hence "-0" for -0.4; 1e9 is held at 32767.
  const std::pair<double, const char*> cases[] = {{-2.0, "-2"}, {3.9, "3"}, {-0.4, "-0"}, {0.0, "0"}, {1e9, "32767"}};
  for (auto [value, text] : cases) {
    char buffer[9];
    render::FormatTickInteger(value, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, text) << value;
  }
}

}  // namespace
