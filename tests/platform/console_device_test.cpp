// SPDX-License-Identifier: GPL-3.0-or-later
// The text console over the screen, seen through the pixels it paints.

#include <gtest/gtest.h>

#include <string>

#include "text/fixed_text.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/video_bios.h"
#include "screen/console_device.h"
#include "screen/cp932.h"
#include "support/in_process.h"

namespace {

using test_support::CellColourAt;
using test_support::ScreenRow;
using test_support::StartHeadless;

void Write(const std::string& bytes) { dos::WriteBytes(bytes.data(), bytes.size()); }

TEST(Console, EscapeSequencesPlaceTheCursorAndErase) {
  StartHeadless();
  Write("\x1b[3;5fabc");           // row 2, column 4
  EXPECT_EQ(ScreenRow(2), "    abc");
  EXPECT_EQ(CellColourAt(4, 2), 7);
  Write("\x1b[3;6f\x1b[K");        // erase from column 5 to the end of the row
  EXPECT_EQ(ScreenRow(2), "    a");
  Write("\x1b[2J" "top");          // clear the screen, cursor home
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(ScreenRow(0), "top");
}

TEST(Console, TextIsOpaqueOverGraphics) {
  StartHeadless();
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) graphics::PlotPixel(x, y, 4);
  Write("i");
  EXPECT_EQ(graphics::ReadPixel(0, 0), 0);  // background of the cell
  EXPECT_EQ(graphics::ReadPixel(8, 0), 4);  // the next cell is untouched
}

TEST(Console, DoubleByteCharactersTakeTwoCellsAndNeverSplitAtTheRowEnd) {
  StartHeadless();
  Write(std::string(Sj("数式")) + "x");
  EXPECT_EQ(ScreenRow(0), "数式x");
  Write("\x1b[2;80f");
  Write(Sj("軸"));  // would start in the last column: goes to the next row
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(ScreenRow(2), "軸");
}

TEST(Console, WritingPastTheLastRowScrollsUp) {
  StartHeadless();
  Write("first\r\n");
  Write("\x1b[30;1flast\r\n");
  EXPECT_EQ(ScreenRow(28), "last");
  EXPECT_EQ(ScreenRow(29), "");
  EXPECT_EQ(ScreenRow(0), "");  // "first" scrolled off
  Write("\x1b[30;78fabcd");     // wraps in the last row: scrolls again
  EXPECT_EQ(ScreenRow(28), std::string(77, ' ') + "abc");
  EXPECT_EQ(ScreenRow(29), "d");
}

// The text kept for readers of the screen is the text the cells show, row
// for row, through erasing, clearing, double-byte characters, text painted
// at a cell and scrolling.
TEST(Console, RowTextIsWhatTheCellsShow) {
  StartHeadless();
  const auto expectRowsAsShown = [](const char* when) {
    SCOPED_TRACE(when);
    for (int row = 0; row < console_device::kRows; ++row) {
      EXPECT_EQ(cp932::ToUtf8(console_device::RowText(row)), ScreenRow(row)) << "row " << row;
    }
  };
  Write("\x1b[3;5fabc" "\x1b[3;6f\x1b[K");
  Write(std::string("\x1b[5;79f") + Sj("数式") + "x");
  const std::string painted = Sj("軸 y");
  console_device::WriteAt(10, 7, 14, painted.data(), painted.size());
  expectRowsAsShown("written");
  Write("\x1b[30;1flast\r\n");
  expectRowsAsShown("scrolled");
  // A character over half of a double-byte one leaves the other half no
  // character.
  const uint32_t version = console_device::TextVersion();
  Write("\x1b[7;12fZ");  // over the right half of 軸, now on row 6
  EXPECT_NE(console_device::TextVersion(), version);
  EXPECT_EQ(console_device::RowText(6), std::string(11, ' ') + "Z y");
  Write("\x1b[2J" "top");
  expectRowsAsShown("cleared");
  EXPECT_EQ(console_device::RowText(0), "top");
}

TEST(Console, ColouredStringLeavesTheCursor) {
  StartHeadless();
  Write("\x1b[5;1f");
  bios::WriteString(10, 3, 0x0C, "*#", 2);
  Write("q");
  EXPECT_EQ(ScreenRow(3), "          *#");
  EXPECT_EQ(CellColourAt(10, 3), 12);
  EXPECT_EQ(ScreenRow(4), "q");
}

TEST(Graphics, LinesPixelsAndTheirLimits) {
  StartHeadless();
  graphics::DrawLine(0, 0, 3, 0, 2);
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(graphics::ReadPixel(x, 0), 2) << x;
  EXPECT_EQ(graphics::ReadPixel(4, 0), 0);
  graphics::DrawLine(5, 5, 5, 1, 17);  // colours above 15 wrap to 2, 3, ... never black
  EXPECT_EQ(graphics::ReadPixel(5, 1), 3);
  EXPECT_EQ(graphics::ReadPixel(5, 5), 3);
  graphics::SetLineStyle(0xAAAA);      // every other pixel, from the first point
  graphics::DrawLine(0, 10, 3, 10, 9);
  EXPECT_EQ(graphics::ReadPixel(0, 10), 9);
  EXPECT_EQ(graphics::ReadPixel(1, 10), 0);
  EXPECT_EQ(graphics::ReadPixel(2, 10), 9);
  graphics::PlotPixel(640, 0, 15);
  graphics::PlotPixel(0, 480, 15);
  graphics::PlotPixel(-1, 0, 15);
  EXPECT_EQ(graphics::ReadPixel(639, 0), 0);
  EXPECT_EQ(graphics::ReadPixel(0, 479), 0);
  graphics::PlotPixel(639, 479, 15);
  EXPECT_EQ(graphics::ReadPixel(639, 479), 15);
}

TEST(Keyboard, AnE0KeyPrefixReadsAs00ButTypedShiftJisKeepsIt) {
  StartHeadless("{Hex:E0}{Hex:48}");
  EXPECT_EQ(dos::ReadKey(), 0x00);
  EXPECT_EQ(dos::ReadKey(), 0x48);
  // 0xE0 0x40 is the Shift-JIS code of a kanji.
  const std::string kanji = Sj("漾");
  ASSERT_EQ(static_cast<uint8_t>(kanji[0]), 0xE0);
  StartHeadless(std::string("漾"));
  EXPECT_EQ(dos::ReadKey(), 0xE0);
  EXPECT_EQ(dos::ReadKey(), static_cast<uint8_t>(kanji[1]));
}

TEST(Keyboard, BusyKeysComeAtTheirBusyCheckOrTheNextWait) {
  StartHeadless("{Busy:E:2}x");
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Pending));  // never types a key
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Busy));
  EXPECT_TRUE(dos::KeyAvailable(dos::KeyCheck::Busy));
  EXPECT_EQ(dos::ReadKey(), 'E');
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Busy));  // plain keys wait for a wait
  EXPECT_EQ(dos::ReadKey(), 'x');

  StartHeadless("{Busy:E:5}");
  EXPECT_EQ(dos::ReadKey(), 'E');
}

TEST(LineInput, EchoesAndEditsUntilEnter) {
  struct Case {
    const char* keys;
    const char* text;
  };
  const Case cases[] = {
      {"12.5{Enter}", "12.5"},
      {"12{BS}3{Enter}", "13"},
      {"abc{Esc}7{Enter}", "7"},
      {"{Left}4{Del}2{Enter}", "42"},  // extended keys do nothing
      {"{Enter}", ""},
      {"漾a{BS}{BS}b{Enter}", "b"},   // BS takes a double-byte character whole
  };
  for (const Case& c : cases) {
    StartHeadless(c.keys);
    char line[57];
    dos::ReadLine(line, 56);
    EXPECT_EQ(std::string(line), c.text) << c.keys;
    EXPECT_EQ(ScreenRow(0), c.text) << c.keys;  // what stays echoed
  }
}

TEST(LineInput, ACharacterBeyondTheLimitBeeps) {
  StartHeadless("abcd{Enter}");
  char line[4];
  EXPECT_EQ(dos::ReadLine(line, 3), 3u);
  EXPECT_EQ(std::string(line), "abc");
  StartHeadless(std::string("ab漾{Enter}"));  // no room for the second byte
  EXPECT_EQ(dos::ReadLine(line, 3), 2u);
  EXPECT_EQ(std::string(line), "ab");
}

// BEL sounds the speaker's beep through the bell the platform hands the
// console.
TEST(Console, BellRingsTheSpeaker) {
  StartHeadless();
  const int before = platform::BeepCount();
  Write("a\ab");
  EXPECT_EQ(platform::BeepCount(), before + 1);
  EXPECT_EQ(ScreenRow(0), "ab");
}

}  // namespace
