// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "screen/cp932.h"

namespace {

using Pattern8 = std::array<uint8_t, 16>;
using Pattern16 = std::array<uint8_t, 32>;

// The table holds 16 bytes for each byte value, one per pixel row, so 'A' (0x41 = 65) starts at
// offset 65 * 16 = 1040. Nothing checks the range: byte must be 0 to 255.
Pattern8 SingleByte(int byte) {
  Pattern8 pattern;
  std::memcpy(pattern.data(), font::SingleByteGlyphs() + byte * 16, 16);
  return pattern;
}

bool IsBlank(const Pattern8& pattern) {
  for (uint8_t row : pattern) {
    if (row != 0) return false;
  }
  return true;
}

// The 8 x 16 glyph in the middle of a full-width one, and whether the four
// columns on either side of it are blank.
Pattern8 CentreColumns(const Pattern16& pattern, bool& marginsBlank) {
  Pattern8 centre;
  marginsBlank = true;
  for (int row = 0; row < 16; ++row) {
    const uint8_t left = pattern[2 * row];
    const uint8_t right = pattern[2 * row + 1];
    // Each row is two bytes with bit 7 leftmost, so these masks pick columns 0 to 3 and 12 to 15.
    // The flag is only ever cleared, so ink in one row is enough to fail it.
    if ((left & 0xF0) != 0 || (right & 0x0F) != 0) marginsBlank = false;
    // The inner halves of the two bytes join into one: left 0x01 and right 0x80 give 0x10 | 0x08 =
    // 0x18.
    centre[row] = static_cast<uint8_t>((left & 0x0F) << 4 | right >> 4);
  }
  return centre;
}

// Unifont's own patterns, to show the tables line up with the codes.
constexpr Pattern8 kUnifontLetterA = {0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x24, 0x42,
                                      0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x00, 0x00};
constexpr Pattern8 kUnifontKatakanaA = {0x00, 0x00, 0x7F, 0x01, 0x09, 0x0A, 0x0A, 0x08,
                                        0x08, 0x08, 0x08, 0x10, 0x10, 0x20, 0x20, 0x00};
constexpr Pattern8 kUnifontPlusMinus = {0x00, 0x00, 0x00, 0x00, 0x08, 0x08, 0x08, 0x7F,
                                        0x08, 0x08, 0x08, 0x00, 0x7F, 0x00, 0x00, 0x00};

TEST(FontSingleByte, GlyphsAreUnifontsForTheCharacterOfEachByte) {
  EXPECT_EQ(SingleByte('A'), kUnifontLetterA);
  EXPECT_EQ(SingleByte(0xB1), kUnifontKatakanaA);  // Half-width katakana A.
}

TEST(FontSingleByte, EveryPrintableByteHasInkAndEveryOtherIsBlank) {
  for (int byte = 0; byte < 256; ++byte) {
    // Space (0x20) counts as not printable here because its glyph has no ink. The second range is
    // the half-width katakana block of CP932.
    const bool printable = (byte >= 0x21 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF);
    EXPECT_EQ(!IsBlank(SingleByte(byte)), printable) << "byte 0x" << std::hex << byte;
  }
}

TEST(FontDoubleByte, FullWidthGlyphUsesBothHalves) {
  Pattern16 pattern{};
  ASSERT_TRUE(font::DoubleByteGlyph(0x8277, pattern.data()));  // Full-width X.
  // Or-ing the 16 rows leaves a bit set for each column that has ink in at least one row.
  uint8_t leftInk = 0;
  uint8_t rightInk = 0;
  for (int row = 0; row < 16; ++row) {
    leftInk |= pattern[2 * row];
    rightInk |= pattern[2 * row + 1];
  }
  // The strokes reach the outer columns of both halves.
  EXPECT_NE(leftInk & 0x08, 0);
  // Bit 4 of the right byte is column 11, the mirror image of column 4, which 0x08 tests in the
  // left byte.
  EXPECT_NE(rightInk & 0x10, 0);
}

TEST(FontDoubleByte, HalfWidthUnifontGlyphsAreCentred) {
  struct Case {
    uint16_t code;
    Pattern8 centre;
  };
  const Case cases[] = {
      {0x817D, kUnifontPlusMinus},
      {0x839F, kUnifontLetterA},  // Greek capital alpha: the same strokes as A.
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << testCase.code);
    Pattern16 pattern{};
    ASSERT_TRUE(font::DoubleByteGlyph(testCase.code, pattern.data()));
    bool marginsBlank = false;
    // This must come before the check of marginsBlank, which CentreColumns fills in as it extracts
    // the middle.
    EXPECT_EQ(CentreColumns(pattern, marginsBlank), testCase.centre);
    EXPECT_TRUE(marginsBlank);
  }
}

TEST(FontDoubleByte, CodesMappedToOneCharacterShareItsGlyph) {
  // NEC-selected and IBM extension rows both hold U+7E8A.
  Pattern16 necSelected{};
  Pattern16 ibmExtension{};
  ASSERT_TRUE(font::DoubleByteGlyph(0xED40, necSelected.data()));
  ASSERT_TRUE(font::DoubleByteGlyph(0xFA5C, ibmExtension.data()));
  EXPECT_EQ(necSelected, ibmExtension);
  // A neighbouring code has to differ, or the equality above would also hold for a lookup that
  // gave every code one glyph.
  Pattern16 other{};
  ASSERT_TRUE(font::DoubleByteGlyph(0xED41, other.data()));
  EXPECT_NE(necSelected, other);
}

TEST(FontDoubleByte, CodesWithoutGlyphAreNotPresent) {
  struct Case {
    uint16_t code;
    const char* why;
  };
  const Case cases[] = {
      {0x8540, "unmapped row"},
      {0xFCFC, "unmapped end of the last row"},
      {0xF040, "user-defined area: mapped, but Unifont has no glyph"},
      {0x817F, "0x7F is never a trail byte"},
      {0x8130, "trail byte below 0x40"},
      {0x81FD, "trail byte above 0xFC"},
      {0xA140, "0xA1 is not a lead byte"},
      {0x0041, "single byte"},
  };
  for (const Case& testCase : cases) {
    Pattern16 pattern{};
    EXPECT_FALSE(font::DoubleByteGlyph(testCase.code, pattern.data()))
        << "code 0x" << std::hex << testCase.code << ": " << testCase.why;
  }
}

TEST(FontDoubleByte, PresentExactlyForMappedCodesOutsideTheUserArea) {
  int presentCount = 0;
  int mismatchCount = 0;
  for (int code = 0x8100; code <= 0xFCFF; ++code) {
    uint8_t pattern[32];
    const bool present = font::DoubleByteGlyph(static_cast<uint16_t>(code), pattern);
    // ToCodePoint maps these codes although they have no glyph, so mapping alone does not predict
    // presence.
    const bool userDefined = code >= 0xF040 && code <= 0xF9FC;
    const bool mapped = cp932::ToCodePoint(static_cast<uint16_t>(code)) != 0;
    // The increment runs only on a mismatch and yields 0 only the first time, so every mismatch is
    // counted but just one is described.
    if (present != (mapped && !userDefined) && mismatchCount++ == 0) {
      ADD_FAILURE() << "first mismatch at code 0x" << std::hex << code << ": present "
                    << present << ", mapped " << mapped;
    }
    presentCount += present;
  }
  EXPECT_EQ(mismatchCount, 0);
  // Without this floor, a glyph lookup and a mapping that both came back empty would agree on
  // every code and pass.
  EXPECT_GT(presentCount, 7000);
}

TEST(FontMissingGlyph, IsAHollowBoxUnlikeAnyCharacter) {
  const uint8_t* box = font::MissingGlyph();
  // Pixel (13, 13) is in byte 2 * 13 + 1 = 27, shifted right by 7 - 5 = 2. The shift binds tighter
  // than the mask.
  auto pixel = [box](int x, int y) { return (box[2 * y + x / 8] >> (7 - x % 8) & 1) != 0; };
  EXPECT_TRUE(pixel(2, 2));
  EXPECT_TRUE(pixel(13, 13));
  EXPECT_TRUE(pixel(2, 8));
  EXPECT_TRUE(pixel(8, 2));
  EXPECT_FALSE(pixel(8, 8));
  EXPECT_FALSE(pixel(1, 1));  // A margin keeps neighbouring boxes apart.

  // Otherwise a missing character would pass for a real one on screen.
  for (int code = 0x8100; code <= 0xFCFF; ++code) {
    // Left uninitialised, as it is read only after the lookup reports a glyph.
    uint8_t pattern[32];
    if (font::DoubleByteGlyph(static_cast<uint16_t>(code), pattern)) {
      // The size must come from pattern, an array of 32 bytes; box is only a pointer. The
      // assertion stops the loop at the first match.
      ASSERT_NE(std::memcmp(pattern, box, sizeof pattern), 0) << "code 0x" << std::hex << code;
    }
  }
}

}  // namespace
