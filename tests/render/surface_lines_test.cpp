// Hidden-line decisions on small hand-made lines.

#include "render/surface_lines.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "render/view_transform.h"
#include "support/in_process.h"

namespace {

// A flat view: X runs to the right one pixel per unit from column 100, Y
// goes up-right, Z up one pixel per unit above row 300 (Z from -100 to 100).
void SetUpView() {
  test_support::StartHeadless();
  render::SetDrawingArea(100, 100 + 400, 0, 200, 300, 300 - 200);
  render::SetAxesAndView(0.0, 400.0, 100.0, 0.0, 200.0, 100.0, -100.0, 100.0, 50.0, -60, 60);
  render::CompleteTransform(false);
  render::ResetHorizons();
}

int CountColour(int colour) {
  int count = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) count += graphics::ReadPixel(x, y) == colour;
  return count;
}

TEST(SurfaceLines, AVisibleLineMissesItsFirstSegment) {
  SetUpView();
  render::BeginSurfaceLine();
  const render::ScreenPoint first = render::ProjectPoint(0, 0, 0);
  const render::ScreenPoint second = render::ProjectPoint(50, 0, 0);
  const render::ScreenPoint third = render::ProjectPoint(100, 0, 0);
  render::PlotSurfacePoint(9, 0, 0, 0);
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenStarted);
  render::PlotSurfacePoint(9, 50, 0, 0);
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenDrawing);
  render::PlotSurfacePoint(9, 100, 0, 0);
  EXPECT_EQ(graphics::ReadPixel(first.x, first.y), 0);  // the first segment is not drawn
  EXPECT_EQ(graphics::ReadPixel(second.x, second.y), 9);
  EXPECT_EQ(graphics::ReadPixel(third.x, third.y), 9);
  // The start point is not in the horizons; the others are.
  EXPECT_EQ(render::UpperHorizon(first.x), 1000);
  EXPECT_EQ(render::UpperHorizon(third.x), third.y);
}

TEST(SurfaceLines, PointsOutsideTheZRangeBreakTheLine) {
  SetUpView();
  render::BeginSurfaceLine();
  render::PlotSurfacePoint(9, 0, 0, 0);
  render::PlotSurfacePoint(9, 50, 0, 0);
  render::PlotSurfacePoint(9, 100, 0, 100);  // z = zHigh: outside
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenUp);
  render::PlotSurfacePoint(9, 150, 0, 0);  // a new run
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenStarted);
  render::PlotSurfacePoint(9, 200, 0, 0);  // its first segment is not drawn either
  EXPECT_EQ(CountColour(9), 0);
}

TEST(SurfaceLines, ALineBetweenTheHorizonsIsHidden) {
  SetUpView();
  auto line = [](int colour, double z) {
    render::BeginSurfaceLine();
    for (int x = 0; x <= 300; x += 10) render::PlotSurfacePoint(colour, x, 0, z);
  };
  line(9, 50);
  line(10, -50);
  EXPECT_GT(CountColour(9), 0);
  EXPECT_GT(CountColour(10), 0);  // below everything so far: seen from below
  line(11, 0);                    // between the two: hidden
  EXPECT_EQ(CountColour(11), 0);
  line(12, 90);                   // above everything: visible again
  EXPECT_GT(CountColour(12), 0);
}

TEST(SurfaceLines, SegmentsToPointsOffTheScreenChangeColour) {
  test_support::StartHeadless();
  // The origin near the bottom, so that a far point of the line lies below
  // the screen.
  render::SetDrawingArea(100, 500, 0, 200, 450, 450 - 200);
  render::SetAxesAndView(0.0, 400.0, 100.0, 0.0, 200.0, 100.0, -100.0, 100.0, 50.0, -60, 60);
  render::CompleteTransform(false);
  render::ResetHorizons();
  render::BeginSurfaceLine();
  render::PlotSurfacePoint(5, 0, 0, 0);
  render::PlotSurfacePoint(5, 10, 0, 0);
  ASSERT_GT(render::ProjectPoint(200, 0, -90).y, 479);
  render::PlotSurfacePoint(5, 200, 0, -90);  // below the screen: colour 6, ends on row 479
  const render::ScreenPoint end = render::ProjectPoint(200, 0, -90);
  EXPECT_EQ(graphics::ReadPixel(end.x, 479), 6);
}

}  // namespace
