// SPDX-License-Identifier: GPL-3.0-or-later
// The frame, ticks, numbers and names of the built-in definition, found on
// the screen where they belong.

#include "render/frame_axes.h"

#include <gtest/gtest.h>

#include <string>

#include "text/fixed_text.h"
#include "platform/graphics.h"
#include "platform/video_bios.h"
#include "render/view_transform.h"
#include "support/in_process.h"

namespace {

using render::ProjectPoint;
using render::ScreenPoint;

// True when the ROM-font text is painted with its top-left corner at (x, y).
bool ShowsText(int x, int y, const std::string& text) {
  const uint8_t* font = bios::RomFont8x16();
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* pattern = font + static_cast<uint8_t>(text[i]) * 16;
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 8; ++k) {
        const int want = ((pattern[r] >> (7 - k)) & 1) ? 7 : 0;
        if (graphics::ReadPixel(x + 8 * static_cast<int>(i) + k, y + r) != want) return false;
      }
  }
  return true;
}

void DrawBuiltIn(bool numbers, double xLow = 0.0, double xHigh = 2.8, double xTick = 1.0, double zLow = -1.1,
                 double zHigh = 2.2) {
  test_support::StartHeadless();
  const std::string x = Sj("Ｘ"), y = Sj("Ｙ"), z = Sj("Ｚ");
  char labels[3][23] = {};
  fixed_text::Copy(labels[0], x.c_str());
  fixed_text::Copy(labels[1], y.c_str());
  fixed_text::Copy(labels[2], z.c_str());
  render::BuildViewTransform(render::ViewSetup{.xLeft = 300, .xRight = 460, .yStart = 0, .yEnd = 160, .zBottom = 250, .zTop = -50, .xLow = xLow, .xHigh = xHigh, .xTick = xTick, .yLow = -2.0, .yHigh = 4.0, .yTick = 1.0, .zLow = zLow, .zHigh = zHigh, .zTick = 1.0, .angleXDeg = -60, .angleZDeg = 60, .xLabel = labels[0], .yLabel = labels[1], .zLabel = labels[2], .labelSize = 23, .writeTickNumbers = numbers});
  render::DrawFrameAndAxes();
}

TEST(FrameAndAxes, BuiltInNumbersSitBesideTheirTicks) {
  DrawBuiltIn(true);
  // X: "0" below the origin corner, "1" and "2" right-aligned 2 pixels left
  // of their ticks.
  const ScreenPoint x0 = ProjectPoint(0, -2, -1.1);
  EXPECT_TRUE(ShowsText(x0.x - 8, x0.y + 10, "0"));
  for (int value : {1, 2}) {
    const ScreenPoint p = ProjectPoint(value, -2, -1.1);
    EXPECT_TRUE(ShowsText(p.x - 8 - 2, p.y + 4, std::to_string(value))) << value;
  }
  // Y: numbers centred under the ticks along the X high edge; "0" at (sx - 4, sy + 7).
  for (int value : {-2, -1, 1, 4}) {
    const ScreenPoint p = ProjectPoint(2.8, value, -1.1);
    const std::string text = std::to_string(value);
    EXPECT_TRUE(ShowsText(p.x - (8 * static_cast<int>(text.size())) / 2, p.y + 7, text)) << value;
  }
  const ScreenPoint y0 = ProjectPoint(2.8, 0, -1.1);
  EXPECT_TRUE(ShowsText(y0.x - 4, y0.y + 7, "0"));
  // Z: right-aligned 4 pixels left of the origin column; 2.2 and -1.1 have no tick.
  for (int value : {-1, 1, 2}) {
    const ScreenPoint p = ProjectPoint(0, -2, value);
    const std::string text = std::to_string(value);
    EXPECT_TRUE(ShowsText(300 - 8 * static_cast<int>(text.size()) - 4, p.y - 7, text)) << value;
  }
  const ScreenPoint z3 = ProjectPoint(0, -2, 3);
  EXPECT_FALSE(ShowsText(300 - 8 - 4, z3.y - 7, "3"));
}

TEST(FrameAndAxes, WithoutNumbersOnlyTheZeroMarkAndTheNamesRemain) {
  DrawBuiltIn(false);
  const ScreenPoint p1 = ProjectPoint(1, -2, -1.1);
  EXPECT_FALSE(ShowsText(p1.x - 10, p1.y + 4, "1"));
  const ScreenPoint zero = ProjectPoint(0, -2, 0);
  EXPECT_TRUE(ShowsText(300 - 12, zero.y - 7, "0"));
  // The frame is there: the vertical edge at the origin corner.
  EXPECT_EQ(graphics::ReadPixel(300, 200), 7);
}

TEST(FrameAndAxes, ARealStepGivesRealLabelsAndZeroTwice) {
  DrawBuiltIn(true, -3.0, 3.0, 1.5);
  const ScreenPoint p = ProjectPoint(1.5, -2, -1.1);
  EXPECT_TRUE(ShowsText(p.x - 8 * 3 + 2, p.y + 4, "1.5"));
  const ScreenPoint m = ProjectPoint(-3.0, -2, -1.1);
  EXPECT_TRUE(ShowsText(m.x - 8 * 4 + 2, m.y + 4, "-3.0"));
  const ScreenPoint zero = ProjectPoint(0, -2, -1.1);
  EXPECT_TRUE(ShowsText(zero.x - 10, zero.y + 4, "0"));  // the downward walk's 0
}

TEST(FrameAndAxes, NegativeAndTinyStepsNeverHang) {
  test_support::StartHeadless();
  render::BuildViewTransform(render::ViewSetup{.xLeft = 300, .xRight = 460, .yStart = 0, .yEnd = 160, .zBottom = 250, .zTop = -50, .xLow = 0.0, .xHigh = 2.8, .xTick = -1.0, .yLow = -2.0, .yHigh = 4.0, .yTick = 1e-12, .zLow = -1.1, .zHigh = 2.2, .zTick = -0.5, .angleXDeg = -60, .angleZDeg = 60, .writeTickNumbers = true});
  render::DrawFrameAndAxes();
  const ScreenPoint p = ProjectPoint(1, -2, -1.1);
  EXPECT_TRUE(ShowsText(p.x - 8 - 2, p.y + 4, "1"));  // walked with the step's size
}

}  // namespace
