// SPDX-License-Identifier: GPL-3.0-or-later
// Hidden-line decisions on small hand-made lines.

#include "render/surface_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/graphics.h"
#include "render/view_transform.h"
#include "support/in_process.h"

namespace {

// A flat view: X runs to the right one pixel per unit from column 100, Y
// goes up-right, Z up one pixel per unit above row 300 (Z from -100 to 100).
void SetUpView() {
  test_support::StartHeadless();
  render::BuildViewTransform(render::ViewSetup{.xLeft = 100, .xRight = 100 + 400, .yStart = 0, .yEnd = 200, .zBottom = 300, .zTop = 300 - 200, .xLow = 0.0, .xHigh = 400.0, .xTick = 100.0, .yLow = 0.0, .yHigh = 200.0, .yTick = 100.0, .zLow = -100.0, .zHigh = 100.0, .zTick = 50.0, .angleXDeg = -60, .angleZDeg = 60, .writeTickNumbers = false});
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

// A value that is no number lies in no range: not drawn, and the line breaks
// there, also in the loop over a whole line.
TEST(SurfaceLines, AValueThatIsNoNumberBreaksTheLineAsOneOutsideTheRange) {
  SetUpView();
  const double x[] = {0, 50, 100, 150, 200, 250};
  const double y[] = {0, 0, 0, 0, 0, 0};
  const double z[] = {0, 10, NAN, 0, 10, 20};
  render::BeginSurfaceLine();
  render::PlotSurfacePoints(9, x, y, z, 3, false);
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenUp);
  render::PlotSurfacePoints(9, x + 3, y, z + 3, 3, false);
  int top = 0;  // pixels above the Z range (z = 100 is row 300 - 200 cos 60)
  for (int row = 0; row < 195; ++row)
    for (int column = 0; column < 640; ++column) top += graphics::ReadPixel(column, row) != 0;
  EXPECT_EQ(top, 0);
  EXPECT_GT(CountColour(9), 0);  // the last run is drawn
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
  render::BuildViewTransform(render::ViewSetup{.xLeft = 100, .xRight = 500, .yStart = 0, .yEnd = 200, .zBottom = 450, .zTop = 450 - 200, .xLow = 0.0, .xHigh = 400.0, .xTick = 100.0, .yLow = 0.0, .yHigh = 200.0, .yTick = 100.0, .zLow = -100.0, .zHigh = 100.0, .zTick = 50.0, .angleXDeg = -60, .angleZDeg = 60, .writeTickNumbers = false});
  render::ResetHorizons();
  render::BeginSurfaceLine();
  render::PlotSurfacePoint(5, 0, 0, 0);
  render::PlotSurfacePoint(5, 10, 0, 0);
  ASSERT_GT(render::ProjectPoint(200, 0, -90).y, 479);
  render::PlotSurfacePoint(5, 200, 0, -90);  // below the screen: colour 6, ends on row 479
  const render::ScreenPoint end = render::ProjectPoint(200, 0, -90);
  EXPECT_EQ(graphics::ReadPixel(end.x, 479), 6);
}

// --- Every step of the hidden-line decision, on lines made pixel by pixel ---

// A view in which a sample can be put on any pixel of rows 10..470: X runs
// almost level to the right, Z straight up (angleZ 0), Z from -1 to 1 over
// 460 rows above row 470; every sample has y = 0.
void SetUpPixelView() {
  test_support::StartHeadless();
  render::BuildViewTransform(render::ViewSetup{.xLeft = 0, .xRight = 600, .yStart = 0, .yEnd = 100, .zBottom = 470, .zTop = 10, .xLow = 0.0, .xHigh = 100.0, .xTick = 10.0, .yLow = 0.0, .yHigh = 10.0, .yTick = 1.0, .zLow = -1.0, .zHigh = 1.0, .zTick = 0.5, .angleXDeg = -60, .angleZDeg = 0, .writeTickNumbers = false});
  render::ResetHorizons();
}

// A sample of a hand-made line: the pixel it lands on, or a sample outside
// the Z range.
struct Sample {
  int column;
  int row;  // kOutsideZ: z = zHigh, which breaks the line
};
constexpr int kOutsideZ = -1;

// Plots a sample so that it projects onto (column, row).
void PlotAt(int colour, Sample sample) {
  const render::ViewTransform& view = render::CurrentView();
  if (sample.row == kOutsideZ) {
    render::PlotSurfacePoint(colour, 0.0, 0.0, view.zHigh);
    return;
  }
  const double u = (sample.column - view.screenOriginX) / (std::cos(view.xDirection) * view.scaleX);
  const double z = (view.scaleZ * view.zLow + view.screenOriginY + u * std::sin(view.xDirection) * view.scaleX -
                    sample.row) /
                   view.scaleZ;
  const render::ScreenPoint p = render::ProjectPoint(view.xOrigin + u, view.yOrigin, z);
  ASSERT_EQ(p.x, sample.column);
  ASSERT_EQ(p.y, sample.row);
  render::PlotSurfacePoint(colour, view.xOrigin + u, view.yOrigin, z);
}

void PlotLine(int colour, const std::vector<Sample>& samples) {
  render::BeginSurfaceLine();
  for (const Sample& sample : samples) PlotAt(colour, sample);
}

constexpr int kLastColour = 9;

struct HiddenLineCase {
  const char* what;
  std::vector<std::vector<Sample>> before;  // lines drawn first (colour 2), moving the horizons
  std::vector<Sample> line;                 // colour 3, its last sample colour 9
  bool lastSegmentDrawn;
  render::PenState penAfter;
};

TEST(SurfaceLines, EveryStepOfTheHiddenLineDecision) {
  using render::PenState;
  const HiddenLineCase cases[] = {
      // Column 220 has its horizons at row 250; column 310 its lower one at 400.
      {"on the upper horizon of its own column (not the previous point's)",
       {{{200, 300}, {210, 250}, {220, 250}}, {{330, 400}, {320, 400}, {310, 400}}},
       {{300, 100}, {310, 100}, {220, 250}},
       true,
       PenState::PenDrawing},
      // Column 220 has its horizons at rows 100 and 300; the line comes from
      // column 200, whose lower horizon it set to 200.
      {"on or below the lower horizon of the previous point's column",
       {{{240, 100}, {220, 100}, {220, 300}}},
       {{190, 200}, {200, 200}, {220, 250}},
       true,
       PenState::PenDrawing},
      // Column 200: rows 50..300 (after the line's own step); column 220: 150.
      {"below the lower horizon of its own column only: hidden, the pen stays down",
       {{{240, 100}, {200, 100}, {200, 300}}, {{230, 150}, {220, 150}}},
       {{180, 50}, {200, 50}, {220, 200}},
       false,
       PenState::PenDrawing},
      {"a step down within one column, above the horizons of the run's start",
       {},
       {{190, 300}, {200, 300}, {200, 100}, {200, 200}},
       true,
       PenState::PenDrawing},
      {"a step up within one column, above the horizons of the run's start: the pen lifts",
       {},
       {{190, 100}, {200, 100}, {200, 300}, {200, 200}},
       false,
       PenState::PenUp},
      // Column 200 has its horizons at row 50 when the run starts.
      {"a step up within one column, below the horizons of the run's start",
       {{{210, 50}, {200, 50}}},
       {{190, 300}, {200, 300}, {200, 100}},
       true,
       PenState::PenDrawing},
      {"a step down within one column, below the horizons of the run's start: the pen lifts",
       {{{210, 50}, {200, 50}}},
       {{190, 300}, {200, 300}, {200, 100}, {200, 200}},
       false,
       PenState::PenUp},
      // Column 200: rows 50..350 when the run starts.
      {"a step within one column between the horizons of the run's start: hidden, the pen stays down",
       {{{210, 50}, {200, 50}, {200, 350}}},
       {{190, 20}, {200, 20}, {200, 200}},
       false,
       PenState::PenDrawing},
      // The first run moves column 200 to row 100 and ends; the second run's
      // start takes the horizons as they are then, so the step up from 300
      // to 200 is below them (and drawn); with the horizons of the line's
      // start it would be above them and lift the pen.
      {"a run that starts after the horizons moved compares with them as they were at its start",
       {},
       {{190, 100}, {200, 100}, {210, kOutsideZ}, {180, 300}, {200, 300}, {200, 200}},
       true,
       PenState::PenDrawing},
      {"a point between the horizons with the pen up is hidden and starts nothing",
       {{{240, 100}, {200, 100}, {200, 300}}},
       {{200, 200}},
       false,
       PenState::PenUp},
      {"a point on the lower horizon with the pen up starts a run",
       {{{240, 100}, {200, 100}, {200, 300}}},
       {{200, 300}},
       false,
       PenState::PenStarted},
      {"the first segment of a run is not drawn",
       {},
       {{100, 200}, {110, 210}},
       false,
       PenState::PenDrawing},
      {"the segment after it is",
       {},
       {{100, 200}, {110, 210}, {120, 220}},
       true,
       PenState::PenDrawing},
  };
  for (const HiddenLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPixelView();
    for (const std::vector<Sample>& line : c.before) PlotLine(2, line);
    render::BeginSurfaceLine();
    for (size_t i = 0; i < c.line.size(); ++i) PlotAt(i + 1 == c.line.size() ? kLastColour : 3, c.line[i]);
    EXPECT_EQ(CountColour(kLastColour) > 0, c.lastSegmentDrawn);
    EXPECT_EQ(render::CurrentPenState(), c.penAfter);
  }
}

// Horizons move at the columns of accepted samples, to the rows reached,
// also where the sample is hidden; the start point is not entered.
TEST(SurfaceLines, HorizonsFollowTheSamplesAfterTheStart) {
  SetUpPixelView();
  PlotLine(2, {{240, 100}, {200, 100}, {200, 300}});
  PlotLine(2, {{230, 150}, {220, 150}});
  EXPECT_EQ(render::UpperHorizon(240), 1000);
  EXPECT_EQ(render::UpperHorizon(200), 100);
  EXPECT_EQ(render::LowerHorizon(200), 300);
  PlotLine(3, {{180, 50}, {200, 50}, {220, 200}});  // hidden at column 220
  EXPECT_EQ(CountColour(3), 0);
  EXPECT_EQ(render::UpperHorizon(220), 150);
  EXPECT_EQ(render::LowerHorizon(220), 200);
  EXPECT_EQ(render::UpperHorizon(200), 50);
  EXPECT_EQ(render::UpperHorizon(210), 1000);  // columns between samples stay as they were
}

// Each family begins with ResetHorizons: a line hidden by the lines before
// shows again.
TEST(SurfaceLines, FreshHorizonsShowWhatTheOldOnesHid) {
  SetUpPixelView();
  PlotLine(2, {{100, 100}, {110, 100}, {200, 100}, {300, 100}});
  PlotLine(2, {{100, 300}, {110, 300}, {200, 300}, {300, 300}});
  PlotLine(3, {{100, 200}, {110, 200}, {200, 200}, {300, 200}});
  EXPECT_EQ(CountColour(3), 0);
  render::ResetHorizons();
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenUp);
  for (int column : {110, 200, 300}) {
    EXPECT_EQ(render::UpperHorizon(column), 1000) << column;
    EXPECT_EQ(render::LowerHorizon(column), 0) << column;
  }
  PlotLine(4, {{100, 200}, {110, 200}, {200, 200}, {300, 200}});
  EXPECT_EQ(graphics::ReadPixel(150, 200), 4);
  EXPECT_EQ(graphics::ReadPixel(300, 200), 4);
}

TEST(SurfaceLines, ASegmentBeyondTheRightEdgeEndsOnItInTheNextColour) {
  SetUpPixelView();
  PlotLine(5, {{500, 200}, {520, 200}, {700, 200}});
  EXPECT_EQ(graphics::ReadPixel(639, 200), 6);
  EXPECT_EQ(render::UpperHorizon(639), 200);
  PlotLine(5, {{800, 100}, {820, 100}});  // pen up beyond the horizons' columns: hidden
  EXPECT_EQ(render::CurrentPenState(), render::PenState::PenUp);
}

}  // namespace
