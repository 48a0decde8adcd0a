// SPDX-License-Identifier: GPL-3.0-or-later
// The record of what was painted and the vector picture made from it: the
// picture must show what the screen shows now, lines as lines and glyphs as
// rectangles, and nothing the screen no longer shows.

#include "pictures/display_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "expr/expression_engine.h"
#include "expr/surface_grid.h"
#include "shell/draw_command.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "screen/console_device.h"
#include "platform/dos.h"
#include "screen/font.h"
#include "screen/framebuffer.h"
#include "platform/graphics.h"
#include "screen/palette.h"
#include "render/graphics_text.h"
#include "render/line_primitives.h"
#include "support/in_process.h"

namespace {

using display_list::Background;
using vector_picture::Character;
using vector_picture::Layer;
using vector_picture::Picture;
using vector_picture::Point;
using Polyline = std::vector<Point>;

// Also the row stride: pixel (x, y) sits at index y * kWidth + x, both in the bitmaps made here
// and in framebuffer::Pixels().
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Text and escape sequences both go in here as raw bytes, as a DOS program would write them, so
// cursor moves, erasing and scrolling take the same path as the letters.
void Write(const std::string& bytes) { dos::WriteBytes(bytes.data(), bytes.size()); }

// Each test starts from a fresh headless start with recording on, paints through the ordinary
// drawing and text calls, then builds a picture and compares it with what was painted. Recording
// goes off again afterwards, so the switch does not stay on for tests outside this fixture.
class DisplayList : public testing::Test {
 protected:
  void SetUp() override {
    test_support::StartHeadless();
    display_list::SetRecording(true);
  }
  void TearDown() override { display_list::SetRecording(false); }

  // BuildPicture also reports through the pointer, so a test must call Build before it looks at
  // unexplained_.
  Picture Build(Background background = Background::Black) {
    return display_list::BuildPicture(background, &unexplained_);
  }

  // Number of coloured pixels on the screen that no recorded line or character accounts for. Zero
  // means the picture was made from the record alone; three plotted pixels give 3.
  int unexplained_{0};
};

// A colour can have lines and glyphs in separate layers, so `lines` picks the layer with polylines
// or the one without. The match is on the unchanged palette colour, which holds for a picture on
// black; on white, colours may be replaced. The result points into `picture`, which must outlive
// it, and is null when there is no such layer.
const Layer* LayerOf(const Picture& picture, int colour, bool lines) {
  for (const Layer& layer : picture.layers) {
    if (layer.rgb == palette::kColours[colour] && lines == !layer.polylines.empty()) return &layer;
  }
  return nullptr;
}

// Returns a copy, so it can be called on a temporary such as LinesOf(Build(), 15). A colour
// without lines gives an empty list rather than a failure.
std::vector<Polyline> LinesOf(const Picture& picture, int colour) {
  const Layer* layer = LayerOf(picture, colour, true);
  return layer == nullptr ? std::vector<Polyline>{} : layer->polylines;
}

// The rectangles of a colour painted into a bitmap; -1 where two overlap.
std::vector<int> RectangleCover(const Picture& picture, int colour) {
  std::vector<int> cover(kWidth * kHeight, 0);
  const Layer* layer = LayerOf(picture, colour, false);
  if (layer == nullptr) return cover;
  for (const Layer::Rectangle& r : layer->rectangles) {
    // The first rectangle over a pixel turns 0 into 1. Any later one turns it into -1, and it
    // stays -1 however many more follow, so an overlap cannot cancel itself out.
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) cover[y * kWidth + x] = cover[y * kWidth + x] == 0 ? 1 : -1;
  }
  return cover;
}

std::string TextOf(const std::vector<Character>& text) {
  std::string utf8;
  for (const Character& c : text) utf8 += c.utf8;
  return utf8;
}

std::vector<std::string> Texts(const Picture& picture) {
  std::vector<std::string> texts;
  for (const auto& text : picture.texts) texts.push_back(TextOf(text));
  return texts;
}

TEST_F(DisplayList, AWholeLineIsOneLineThroughTheCentresOfItsEndPixels) {
  graphics::DrawLine(10, 20, 110, 70, 12);
  const Picture picture = Build();
  EXPECT_EQ(picture.backgroundRgb, 0x000000u);
  ASSERT_EQ(picture.layers.size(), 1u);
  EXPECT_EQ(picture.layers[0].rgb, palette::kColours[12]);
  // Pixel (10, 20) covers the square from 10 to 11 and 20 to 21, so its centre is (10.5, 20.5).
  // The same half is added to both ends.
  EXPECT_EQ(picture.layers[0].polylines, (std::vector<Polyline>{{{10.5, 20.5}, {110.5, 70.5}}}));
  EXPECT_TRUE(picture.layers[0].rectangles.empty());
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, LinesThatGoOnFromTheLastEndAreOnePolyline) {
  // As the surface is drawn: segment after segment; a line elsewhere and
  // one in another colour start their own (and the one in another colour
  // takes the last pixel of the line before).
  graphics::DrawLine(0, 100, 5, 102, 14);
  graphics::DrawLine(5, 102, 9, 101, 14);
  graphics::DrawLine(9, 101, 9, 101, 14);  // a point where the surface stands still
  graphics::DrawLine(9, 101, 30, 90, 14);
  graphics::DrawLine(30, 90, 40, 90, 3);
  graphics::DrawLine(50, 50, 60, 50, 14);
  const Picture picture = Build();
  // The line in colour 3 starts on (30, 90) and takes that pixel, so the line from (9, 101) now
  // ends one column earlier. It is 21 columns wide and falls 11 rows towards the top; after 20 of
  // the 21 steps y is 101.5 - 10.48, about 91.02. The end keeps to the line's true slope instead
  // of snapping to a pixel centre.
  const Point beforeTheLast{29.5, 101.5 + 20.0 * -11 / 21};
  // The segment of no length at (9, 101) neither adds a point nor breaks the chain, so four
  // segments give four points.
  EXPECT_EQ(LinesOf(picture, 14), (std::vector<Polyline>{{{0.5, 100.5}, {5.5, 102.5}, {9.5, 101.5}, beforeTheLast},
                                                         {{50.5, 50.5}, {60.5, 50.5}}}));
  EXPECT_EQ(LinesOf(picture, 3), (std::vector<Polyline>{{{30.5, 90.5}, {40.5, 90.5}}}));
}

TEST_F(DisplayList, PaintingOverALineCutsItWhereItNoLongerShows) {
  graphics::DrawLine(0, 20, 100, 20, 10);      // row 20 lies in text row 1
  // The escape sequence counts from 1 and cells are 8 by 16 pixels: row 2, column 6 is the cell
  // covering x 40 to 47 and y 16 to 31, which contains row 20 of the line.
  Write("\x1b[2;6fA");                        // column 5: pixels 40..47 painted opaque
  graphics::DrawLine(0, 300, 100, 300, 10);
  graphics::DrawLine(60, 290, 60, 310, 4);    // another colour crosses at (60, 300)
  graphics::DrawLine(0, 400, 100, 400, 10);
  graphics::DrawLine(60, 390, 60, 410, 10);   // the same colour: nothing is lost
  const Picture picture = Build();
  const std::vector<Polyline> lines = LinesOf(picture, 10);
  // Each cut ends at the centre of the last pixel still visible: 39.5 before the cell and 48.5
  // after it, 59.5 and 61.5 around the single pixel lost at x = 60.
  const std::vector<Polyline> expected = {{{0.5, 20.5}, {39.5, 20.5}}, {{48.5, 20.5}, {100.5, 20.5}},
                                          {{0.5, 300.5}, {59.5, 300.5}}, {{61.5, 300.5}, {100.5, 300.5}},
                                          {{0.5, 400.5}, {100.5, 400.5}}, {{60.5, 390.5}, {60.5, 410.5}}};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Texts(picture), std::vector<std::string>{"A"});
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, LineStyleGapsAreGapsAndThickLinesAreTheirFiveLines) {
  // The sixteen bits are four on, four off, twice over. Across x 0 to 15 that leaves pixels 0 to 3
  // and 8 to 11, hence the two short lines expected below.
  graphics::SetLineStyle(0xF0F0);
  graphics::DrawLine(0, 10, 15, 10, 9);
  // The style stays set until it is changed, so it goes back to solid before the thick line; gaps
  // would break that into more than five pieces.
  graphics::SetLineStyle(0xFFFF);
  render::DrawThickLine(11, 200, 200, 300, 250);
  const Picture picture = Build();
  EXPECT_EQ(LinesOf(picture, 9), (std::vector<Polyline>{{{0.5, 10.5}, {3.5, 10.5}}, {{8.5, 10.5}, {11.5, 10.5}}}));
  EXPECT_EQ(LinesOf(picture, 11).size(), 5u);
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, GlyphsAreRectanglesCoveringExactlyTheirInk) {
  const std::string text = std::string("Zerlin ") + Sj("図を描く") + "@";
  console_device::WriteAt(3, 4, 14, text.data(), text.size());
  graphics::DrawLine(24, 70, 200, 70, 2);  // through the lower half of the row
  const Picture picture = Build();
  // Where the line in colour 2 crosses the text, the screen no longer holds colour 14. The
  // rectangles must leave those pixels out too, which the comparison with the framebuffer checks
  // pixel by pixel.
  const std::vector<int> cover = RectangleCover(picture, 14);
  int ink = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int p = y * kWidth + x;
      ASSERT_NE(cover[p], -1) << "rectangles overlap at " << x << "," << y;
      ASSERT_EQ(cover[p] == 1, framebuffer::Pixels()[p] == 14) << x << "," << y;
      // Overlaps have already failed above, so cover is 0 or 1 here and the sum is the number of
      // inked pixels.
      ink += cover[p];
    }
  }
  // Merged runs, not a square for every pixel.
  EXPECT_LT(LayerOf(picture, 14, false)->rectangles.size() * 3, static_cast<size_t>(ink));
  ASSERT_EQ(picture.texts.size(), 1u);
  EXPECT_EQ(TextOf(picture.texts[0]), "Zerlin 図を描く@");
  // "Zerlin " fills the seven columns 3 to 9, so the character at index 7 starts in column 10, at
  // x = 80.
  EXPECT_EQ(picture.texts[0][7].x, 80);   // 図 in columns 10 and 11
  EXPECT_EQ(picture.texts[0][7].widthPx, 16);
  // Four characters of two columns each take columns 10 to 17, which puts @ in column 18, at x =
  // 144. The index counts characters, not columns or bytes.
  EXPECT_EQ(picture.texts[0][11].x, 144);  // @ after four double-width characters
  EXPECT_EQ(picture.texts[0][11].y, 64);
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, TextPaintedOverOrErasedIsGoneFromTheText) {
  Write("\x1b[1;1fDraw   Erase");
  Write("\x1b[1;1fDraw   Erase");   // the menu painted again: one text
  // The cursor goes to column 5 counted from 1, just after "Init", and the erase runs from there
  // to the end of the row.
  Write("\x1b[3;1fInit  Quit\x1b[3;5f\x1b[K");  // erased from column 4 on
  Write("\x1b[5;1fOld text");
  Write("\x1b[5;1fNew");              // the first three cells painted over
  const Picture picture = Build();
  // What is left of "Old text" loses the blank in front of it, and comes before "New" because it
  // was written earlier, although it stands further right.
  EXPECT_EQ(Texts(picture), (std::vector<std::string>{"Draw   Erase", "Init", "text", "New"}));
  EXPECT_EQ(picture.title, "Draw   Erase");
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, ClearingTheScreenForgetsEverything) {
  graphics::DrawLine(0, 0, 639, 479, 15);
  Write("\x1b[10;10fgone");
  Write("\x1b[2J");
  // The record itself must be empty, not just the picture; otherwise old segments would pile up
  // across clears.
  EXPECT_EQ(display_list::SegmentCount(), 0u);
  const Picture empty = Build();
  EXPECT_TRUE(empty.layers.empty());
  EXPECT_TRUE(empty.texts.empty());
  EXPECT_EQ(empty.title, "");
  // Recording goes on after a clear without being switched on again.
  graphics::DrawLine(1, 1, 5, 1, 15);
  EXPECT_EQ(LinesOf(Build(), 15), (std::vector<Polyline>{{{1.5, 1.5}, {5.5, 1.5}}}));
}

TEST_F(DisplayList, ScrollingMovesLinesAndTextUp) {
  graphics::DrawLine(100, 470, 200, 470, 13);
  Write("\x1b[30;1fbottom\r\n");   // a line feed on the last row scrolls
  const Picture picture = Build();
  // One scroll is a text row of 16 pixels: the line goes from y 470 to 454, and the text from 464
  // to 448.
  EXPECT_EQ(LinesOf(picture, 13), (std::vector<Polyline>{{{100.5, 454.5}, {200.5, 454.5}}}));
  ASSERT_EQ(picture.texts.size(), 1u);
  EXPECT_EQ(picture.texts[0][0].y, 448);
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, PixelTextIsTextAtItsPixels) {
  const std::string label = Sj("Ｘ1");
  // The length passed includes the closing zero byte, which must not turn up as a third character.
  render::DrawMixedText(301, 203, label.c_str(), label.size() + 1, 7);
  const Picture picture = Build();
  ASSERT_EQ(picture.texts.size(), 1u);
  const std::vector<Character>& text = picture.texts[0];
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0].utf8, "Ｘ");
  EXPECT_EQ(text[0].x, 301);
  EXPECT_EQ(text[0].y, 203);
  EXPECT_EQ(text[0].widthPx, 16);
  EXPECT_EQ(text[1].utf8, "1");
  EXPECT_EQ(text[1].x, 317);
  EXPECT_EQ(text[1].y, 206);  // single-byte characters sit three rows lower
  EXPECT_EQ(unexplained_, 0);
}

TEST_F(DisplayList, PixelsNothingRecordedExplainsAreDrawnAsTheyAre) {
  // PlotPixel sets the screen without leaving anything in the record, which makes these pixels
  // unexplained.
  graphics::PlotPixel(5, 5, 4);
  graphics::PlotPixel(6, 5, 4);
  graphics::PlotPixel(5, 6, 4);
  const Picture picture = Build();
  EXPECT_EQ(unexplained_, 3);
  const std::vector<int> cover = RectangleCover(picture, 4);
  EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), 3);
  EXPECT_EQ(cover[5 * kWidth + 6], 1);
}

TEST_F(DisplayList, DrawingTheSameAgainAndAgainKeepsTheRecordSmall) {
  // 140000 lines exceed the limit of 2^17 = 131072 segments checked below, and 30000 words exceed
  // 2^14 = 16384 characters, so the record has to drop what was painted over. i % 7 spreads the
  // lines over rows 10 to 16, and all seven must survive.
  for (int i = 0; i < 140000; ++i) graphics::DrawLine(10, 10 + i % 7, 300, 10 + i % 7, 5);
  for (int i = 0; i < 30000; ++i) Write("\x1b[12;1fHello");
  EXPECT_LE(display_list::SegmentCount(), size_t{1} << 17);
  EXPECT_LE(display_list::CharacterCount(), size_t{1} << 14);
  const Picture picture = Build();
  EXPECT_EQ(LinesOf(picture, 5).size(), 7u);
  EXPECT_EQ(Texts(picture), std::vector<std::string>{"Hello"});
}

TEST_F(DisplayList, NothingIsRecordedWhenRecordingIsOff) {
  display_list::SetRecording(false);
  graphics::DrawLine(0, 0, 10, 10, 15);
  Write("text");
  EXPECT_EQ(display_list::SegmentCount(), 0u);
  EXPECT_EQ(display_list::CharacterCount(), 0u);
}

TEST(DisplayListColours, OnWhiteEveryColourShowsAndGreysAreBlack) {
  // Relative luminance: each sRGB channel is made linear and then weighted, giving 0 for black and
  // 1 for white.
  auto luminance = [](uint32_t rgb) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(((rgb >> 16) & 0xFF) / 255.0) + 0.7152 * linear(((rgb >> 8) & 0xFF) / 255.0) +
           0.0722 * linear((rgb & 0xFF) / 255.0);
  };
  EXPECT_EQ(display_list::ColourRgb(0, Background::White), 0xFFFFFFu);
  EXPECT_EQ(display_list::ColourRgb(7, Background::White), 0x000000u);
  EXPECT_EQ(display_list::ColourRgb(15, Background::White), 0x000000u);
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(display_list::ColourRgb(colour, Background::Black), palette::kColours[colour]);
    // Colour 0 is the background itself and has no contrast with white, so only its value on black
    // is checked.
    if (colour == 0) continue;
    // The contrast ratio to white, whose luminance of 1 gives the 1.05 above the bar. Black
    // reaches 21, white only 1.
    const double contrast = 1.05 / (luminance(display_list::ColourRgb(colour, Background::White)) + 0.05);
    EXPECT_GE(contrast, 2.5);
    // Colours that show on white as they are stay as they are.
    if (1.05 / (luminance(palette::kColours[colour]) + 0.05) >= 2.5 && colour != 7) {
      // Colour 7 is excluded above because it becomes black on white whatever its own contrast.
      EXPECT_EQ(display_list::ColourRgb(colour, Background::White), palette::kColours[colour]);
    }
  }
}

// A whole Draw: every coloured pixel is explained by a recorded line or
// character, so the picture has lines where the screen has lines.
TEST_F(DisplayList, AWholeDrawIsExplainedByTheRecord) {
  menu::InitMenus();
  definition::InitDefinitionScreens();
  expr::InitExpressionEngine();
  expr::InitSurfaceGrid();
  console_text::SetMessagePosition(5, 25);
  Write("\x1b[2J\x1b[1;1f Zerlin title");
  menu::SetItemText(menu::Slot(definition::kSlotName).item.text, "test");
  definition::CollectDefinition();
  shell::DrawSurface();
  const Picture picture = Build(Background::White);
  EXPECT_EQ(unexplained_, 0);
  EXPECT_EQ(picture.backgroundRgb, 0xFFFFFFu);
  size_t polylines = 0;
  // On white the layers may hold replaced colours, so the polylines are counted over all layers
  // instead of being looked up by palette colour.
  for (const Layer& layer : picture.layers) polylines += layer.polylines.size();
  EXPECT_GT(polylines, 40u);
  // The blank written in front of the title is dropped.
  EXPECT_EQ(picture.title, "Zerlin title");
}

}  // namespace
