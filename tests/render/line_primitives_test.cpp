// SPDX-License-Identifier: GPL-3.0-or-later
// Lines on real coordinates: clamped onto the screen, and thick lines made
// of five strokes.

#include "render/line_primitives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "support/in_process.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels PixelsOfColour(int colour) {
  Pixels pixels;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (graphics::ReadPixel(x, y) == colour) pixels.insert({x, y});
  return pixels;
}

struct Stroke {
  double x1, y1, x2, y2;
};

// The five strokes of a thick line from (x1, y1) to (x2, y2).
std::vector<Stroke> StrokesOf(double x1, double y1, double x2, double y2) {
  return {{x1, y1, x2, y2},
          {x1 - 1, y1, x2 - 1, y2},
          {x1, y1 - 1, x2, y2 - 1},
          {x1 - 1, y1 - 1, x2, y2 - 1},
          {x1 - 1, y1 - 1, x2 - 1, y2 - 1}};
}

// Every other pixel, counted from each line's first point: strokes that a
// solid line style would merge then set pixels of their own.
constexpr uint16_t kDotted = 0xAAAA;

Pixels DrawnBy(const std::vector<Stroke>& strokes) {
  test_support::StartHeadless();
  graphics::SetLineStyle(kDotted);
  for (const Stroke& s : strokes) render::DrawClampedLine(7, s.x1, s.y1, s.x2, s.y2);
  return PixelsOfColour(7);
}

// Slanted lines, dotted, so that each stroke (the fourth runs at a slightly
// different slope and, solid, lies within the others) sets pixels no other
// stroke sets.
TEST(ThickLine, IsItsFiveStrokesEachOfWhichShows) {
  const Stroke lines[] = {{300, 200, 305, 202}, {100, 100, 109, 104}, {400, 300, 394, 298}, {500, 100, 505, 98}};
  for (const Stroke& line : lines) {
    SCOPED_TRACE(testing::Message() << "(" << line.x1 << ", " << line.y1 << ") to (" << line.x2 << ", " << line.y2
                                    << ")");
    const std::vector<Stroke> strokes = StrokesOf(line.x1, line.y1, line.x2, line.y2);
    const Pixels all = DrawnBy(strokes);
    for (size_t k = 0; k < strokes.size(); ++k) {
      std::vector<Stroke> others = strokes;
      others.erase(others.begin() + static_cast<long>(k));
      ASSERT_NE(DrawnBy(others), all) << "stroke " << k + 1 << " adds no pixel of its own";
    }
    test_support::StartHeadless();
    graphics::SetLineStyle(kDotted);
    render::DrawThickLine(7, line.x1, line.y1, line.x2, line.y2);
    EXPECT_EQ(PixelsOfColour(7), all);
  }
}

TEST(ThickLine, StrokesOffTheScreenAreClampedOntoIt) {
  test_support::StartHeadless();
  render::DrawThickLine(7, 0, 0, 10, 0);  // everything on row 0, columns 0 to 10
  Pixels row0;
  for (int x = 0; x <= 10; ++x) row0.insert({x, 0});
  EXPECT_EQ(PixelsOfColour(7), row0);

  test_support::StartHeadless();
  render::DrawThickLine(7, 639, 479, 639, 470);  // one column left of the right edge and the edge itself
  Pixels corner;
  for (int y = 469; y <= 479; ++y) corner.insert({638, y}), corner.insert({639, y});
  EXPECT_EQ(PixelsOfColour(7), corner);
}

TEST(ClampedLine, EachCoordinateIsMovedOntoTheScreenByItself) {
  struct Case {
    Stroke line;
    Stroke drawn;  // as the platform draws it
  };
  const Case cases[] = {
      {{-50, 100, 700, 100}, {0, 100, 639, 100}},
      {{320, 240, 320, 900}, {320, 240, 320, 479}},  // the end moves; the direction is not kept
      {{-10, -10, 20.9, 30.9}, {0, 0, 20, 30}},      // truncated toward zero
  };
  for (const Case& c : cases) {
    test_support::StartHeadless();
    render::DrawClampedLine(7, c.line.x1, c.line.y1, c.line.x2, c.line.y2);
    const Pixels clamped = PixelsOfColour(7);
    test_support::StartHeadless();
    graphics::DrawLine(static_cast<int>(c.drawn.x1), static_cast<int>(c.drawn.y1), static_cast<int>(c.drawn.x2),
                       static_cast<int>(c.drawn.y2), 7);
    EXPECT_EQ(clamped, PixelsOfColour(7)) << c.line.x1 << ", " << c.line.y1 << " to " << c.line.x2 << ", "
                                           << c.line.y2;
  }
}

}  // namespace
