// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "screen/cp932.h"
#include "screen/font.h"

namespace {

// Text is painted into an in-memory screen of one byte per pixel with the program's own fonts,
// then read back through screen_text and compared. Painting goes from UTF-8 to CP932, from each
// code to its glyph, and from the glyph's bits to pixels. The screen belongs to the fixture, which
// gtest builds anew for each test, so a test starts with every pixel at colour 0.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A screen the tests paint text on the way the console does: opaque cells,
// ink in the text colour and colour 0 elsewhere.
class ScreenTextTest : public testing::Test {
 protected:
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(kWidth * kHeight, 0);

  // Column and row count cells of 8 by 16 pixels: cell (5, 3) starts at pixel (40, 48), index 48 *
  // 640 + 40 = 30760. Nothing is clipped, so callers must keep the whole pattern inside the
  // screen.
  void PaintPattern(int column, int row, const uint8_t* pattern, int widthBytes, int colour) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8 * widthBytes; ++x) {
        // Bit 7 is the leftmost pixel. With two bytes a line, x = 10 reads the line's second byte,
        // shifted right by 5.
        const bool ink = (pattern[y * widthBytes + x / 8] >> (7 - x % 8) & 1) != 0;
        screen_[(row * 16 + y) * kWidth + column * 8 + x] = ink ? static_cast<uint8_t>(colour) : 0;
      }
    }
  }

  // Paints CP932 text from a cell on; returns the column after it.
  int PaintCp932(const std::string& text, int column, int row, int colour) {
    for (size_t index = 0; index < text.size(); ++index) {
      const auto byte = static_cast<uint8_t>(text[index]);
      // A lead byte that ends the text has no partner and is painted as a single-byte glyph.
      if (cp932::IsLeadByte(byte) && index + 1 < text.size()) {
        // The increment consumes the trail byte, so the loop doesn't paint it again as a character
        // of its own.
        const auto code = static_cast<uint16_t>(byte << 8 | static_cast<uint8_t>(text[++index]));
        uint8_t pattern[32];
        const bool present = font::DoubleByteGlyph(code, pattern);
        PaintPattern(column, row, present ? pattern : font::MissingGlyph(), 2, colour);
        column += 2;
      } else {
        PaintPattern(column, row, font::SingleByteGlyphs() + byte * 16, 1, colour);
        column += 1;
      }
    }
    return column;
  }

  int Paint(const std::string& utf8, int column, int row, int colour = 15) {
    return PaintCp932(cp932::FromUtf8(utf8), column, row, colour);
  }

  std::string Row(int row) const { return screen_text::CellRowText(screen_.data(), row); }
};

TEST_F(ScreenTextTest, RowsReadBackAsPaintedWithTrailingBlanksKept) {
  struct Case {
    const char* painted;
    const char* read;
  };
  const Case cases[] = {
      {"Hello, World! 0123456789 ~\\|{}", "Hello, World! 0123456789 ~\\|{}"},
      {"数式 x=±1", "数式 x=±1"},
      {"ｶﾀｶﾅ and 漢字 mixed", "ｶﾀｶﾅ and 漢字 mixed"},
      // Full-width marks with one blank half.
      {"（括弧）「鉤」【隅】、。", "（括弧）「鉤」【隅】、。"},
      {"│├─┐ ΑΒΓ αβγ БГДЖ", "│├─┐ ΑΒΓ αβγ БГДЖ"},
      // An ideographic space is two blank cells.
      {"A　B", "A  B"},
  };
  for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
    Paint(cases[row].painted, 0, row);
    const std::string expected = cases[row].read;
    const std::string read = Row(row);
    // Sizes here are UTF-8 bytes, not cells, so a row with Japanese text is longer than 80 bytes.
    // The expected text's size is still the offset where the trailing blanks begin.
    EXPECT_EQ(read.substr(0, expected.size()), expected);
    EXPECT_EQ(read.find_first_not_of(' ', expected.size()), std::string::npos) << read;
  }
  EXPECT_EQ(Row(29), std::string(80, ' '));
}

TEST_F(ScreenTextTest, CellsMatchingNoGlyphReadAsQuestionMarks) {
  const uint8_t solid[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  PaintPattern(1, 3, solid, 1, 7);
  // The console's box for a code without a glyph covers two cells.
  PaintCp932("\xF0\x40", 3, 3, 7);
  Paint("ok", 5, 3);
  // By cell: 0 blank, 1 the solid block, 2 blank, 3 and 4 the box, 5 and 6 "ok", 7 blank.
  EXPECT_EQ(Row(3).substr(0, 8), " ? ??ok ");
}

TEST_F(ScreenTextTest, EverySingleByteCharacterReadsBack) {
  std::string all;
  for (int byte = 0x21; byte <= 0xDF; ++byte) {
    // This keeps 94 + 63 = 157 characters, which fill one row of 80 and 77 cells of the next.
    if (byte <= 0x7E || byte >= 0xA1) all += static_cast<char>(byte);
  }
  for (size_t start = 0, row = 0; start < all.size(); start += 80, ++row) {
    const std::string line = all.substr(start, 80);
    PaintCp932(line, 0, static_cast<int>(row), 14);
    std::string expected = cp932::ToUtf8(line);
    EXPECT_EQ(Row(static_cast<int>(row)).substr(0, expected.size()), expected);
  }
}

// Characters that share a glyph (Greek and Cyrillic capitals, say) read back
// as one of them, so this compares what the text read back paints.
TEST_F(ScreenTextTest, EveryDoubleByteCharacterReadsBackAsTheSameGlyphs) {
  std::vector<uint16_t> codes;
  for (int code = 0x8100; code <= 0xFCFF; ++code) {
    uint8_t pattern[32];
    if (font::DoubleByteGlyph(static_cast<uint16_t>(code), pattern)) {
      codes.push_back(static_cast<uint16_t>(code));
    }
  }
  size_t next = 0;
  while (next < codes.size()) {
    std::fill(screen_.begin(), screen_.end(), 0);
    for (int row = 0; row < screen_text::kRows && next < codes.size(); ++row) {
      // Colours run from 1 to 15 and skip 0, which would make the ink invisible. The repaint below
      // must use the same formula for the screens to match.
      const int colour = 1 + row % 15;
      // An ASCII letter first, so pairs start on odd columns too.
      int column = Paint(row % 2 ? "a" : "", 0, row, colour);
      while (column + 2 <= screen_text::kColumns && next < codes.size()) {
        const uint16_t code = codes[next++];
        column = PaintCp932(std::string{static_cast<char>(code >> 8), static_cast<char>(code)},
                            column, row, colour);
      }
    }
    // The copy and all the rows must be taken before the screen is cleared for repainting.
    const std::vector<uint8_t> painted = screen_;
    std::vector<std::string> rows;
    for (int row = 0; row < screen_text::kRows; ++row) rows.push_back(Row(row));
    std::fill(screen_.begin(), screen_.end(), 0);
    for (int row = 0; row < screen_text::kRows; ++row) {
      EXPECT_EQ(rows[row].find('?'), std::string::npos) << rows[row];
      Paint(rows[row], 0, row, 1 + row % 15);
    }
    ASSERT_TRUE(screen_ == painted) << "codes up to 0x" << std::hex << codes[next - 1] << ":\n"
                                    << screen_text::ScreenText(painted.data());
  }
}

TEST_F(ScreenTextTest, ScreenTextTrimsEachRowAndJoinsAllRows) {
  Paint("top", 0, 0);
  Paint("漢字", 10, 2);
  std::string expected = "top\n\n          漢字";
  // Thirty rows are joined by 29 newlines, two of them in the literal above; none follows the last
  // row.
  expected += std::string(27, '\n');
  EXPECT_EQ(screen_text::ScreenText(screen_.data()), expected);
}

TEST_F(ScreenTextTest, CellColourIsTheMostCommonInk) {
  Paint("A", 0, 0, 12);
  Paint("数", 2, 0, 9);
  // Cell 5: an 'H' mostly in colour 4, one pixel of it in colour 6.
  Paint("H", 5, 0, 4);
  // Only the first inked pixel in the cell's second pixel column is recoloured, so colour 4 keeps
  // its majority.
  for (int y = 0; y < 16; ++y) {
    uint8_t& pixel = screen_[y * kWidth + 5 * 8 + 1];
    if (pixel != 0) {
      pixel = 6;
      break;
    }
  }
  EXPECT_EQ(screen_text::CellColour(screen_.data(), 0, 0), 12);
  EXPECT_EQ(screen_text::CellColour(screen_.data(), 1, 0), 0);
  EXPECT_EQ(screen_text::CellColour(screen_.data(), 2, 0), 9);
  EXPECT_EQ(screen_text::CellColour(screen_.data(), 3, 0), 9);
  EXPECT_EQ(screen_text::CellColour(screen_.data(), 5, 0), 4);
  EXPECT_EQ(screen_text::CellColour(screen_.data(), 79, 29), 0);
}

}  // namespace
