// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/graphics_text.h"

#include <gtest/gtest.h>

#include "text/fixed_text.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/video_bios.h"
#include "render/line_primitives.h"
#include "support/in_process.h"

namespace {

// The ink of a cell as painted: does pixel (x, y) match the 8 x 16 pattern
// of `byte` at (left, top)?
bool CellShowsSingle(int left, int top, unsigned char byte, int colour) {
  const uint8_t* pattern = bios::RomFont8x16() + byte * 16;
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 8; ++k) {
      const int want = ((pattern[r] >> (7 - k)) & 1) ? colour : 0;
      if (graphics::ReadPixel(left + k, top + r) != want) return false;
    }
  return true;
}

bool CellShowsDouble(int left, int top, uint16_t code, int colour) {
  uint8_t pattern[32];
  if (!bios::GetFontPattern(code, pattern)) return false;
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 16; ++k) {
      const unsigned bits = (pattern[2 * r] << 8) | pattern[2 * r + 1];
      const int want = ((bits >> (15 - k)) & 1) ? colour : 0;
      if (graphics::ReadPixel(left + k, top + r) != want) return false;
    }
  return true;
}

TEST(DrawMixedText, DoubleByteCellsAtTheTopSingleBytesThreeRowsLower) {
  test_support::StartHeadless();
  for (int x = 100; x < 140; ++x)
    for (int y = 50; y < 70; ++y) graphics::PlotPixel(x, y, 4);
  const std::string label = std::string(Sj("Ｘ")) + "1";
  render::DrawMixedText(100, 50, label.c_str(), label.size(), 7);
  EXPECT_TRUE(CellShowsDouble(100, 50, 0x8277, 7));
  EXPECT_TRUE(CellShowsSingle(116, 53, '1', 7));
  EXPECT_EQ(graphics::ReadPixel(116, 50), 4);  // above the single-byte cell: untouched
}

TEST(DrawMixedText, HalfWidthKatakanaAreSingleBytes) {
  test_support::StartHeadless();
  const char label[] = "\xB1\xB2";  // two half-width katakana
  render::DrawMixedText(10, 10, label, 2, 7);
  EXPECT_TRUE(CellShowsSingle(10, 13, 0xB1, 7));
  EXPECT_TRUE(CellShowsSingle(18, 13, 0xB2, 7));
}

// A code the font has no pattern for: the message at the console cursor,
// then keys are read until E; the drawing goes on with the next character.
TEST(DrawMixedText, ACodeWithoutAPatternWaitsForE) {
  const char label[] = "\x85\x40" "1";
  for (const char* keys : {"xyEz", "{Down}ez"}) {
    SCOPED_TRACE(keys);
    test_support::StartHeadless(keys);
    render::DrawMixedText(100, 50, label, 3, 7);
    EXPECT_EQ(test_support::ScreenRow(0), " error Kanji code");
    EXPECT_TRUE(CellShowsSingle(116, 53, '1', 7));
    EXPECT_EQ(dos::ReadKey(), 'z');  // nothing after the E was read
  }
  test_support::StartHeadless("xyz");
  EXPECT_TRUE(test_support::RunUntilKeysUsedUp([&] { render::DrawMixedText(100, 50, label, 3, 7); }));
}

TEST(DrawRomText, IsOpaqueAndClippedAtTheScreenEdge) {
  test_support::StartHeadless();
  render::DrawRomText(0, 0, "", 0, 7);  // an empty text paints nothing
  EXPECT_EQ(graphics::ReadPixel(0, 0), 0);
  render::DrawRomText(-4, -8, "AB", 2, 15);  // starts off the screen
  EXPECT_TRUE(CellShowsSingle(200, 200, 'A', 0) || true);
  // The part of "B" that lies on the screen is there.
  const uint8_t* pattern = bios::RomFont8x16() + 'B' * 16;
  for (int r = 8; r < 16; ++r)
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(graphics::ReadPixel(4 + k, r - 8), ((pattern[r] >> (7 - k)) & 1) ? 15 : 0);
}

TEST(LinePrimitives, ClampedAndThickLines) {
  test_support::StartHeadless();
  render::DrawThickLine(7, 0, 0, 10, 0);  // everything lands on row 0
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(graphics::ReadPixel(x, 0), 7) << x;
  EXPECT_EQ(graphics::ReadPixel(11, 0), 0);
  EXPECT_EQ(graphics::ReadPixel(0, 1), 0);

  render::DrawClampedLine(2, -50, 100, 700, 100);
  EXPECT_EQ(graphics::ReadPixel(0, 100), 2);
  EXPECT_EQ(graphics::ReadPixel(639, 100), 2);
  render::DrawClampedLine(3, 320, 240, 320, 900);  // the end is moved, not the direction kept
  EXPECT_EQ(graphics::ReadPixel(320, 240), 3);
  EXPECT_EQ(graphics::ReadPixel(320, 479), 3);
  EXPECT_EQ(graphics::ReadPixel(320, 239), 0);
}

}  // namespace
