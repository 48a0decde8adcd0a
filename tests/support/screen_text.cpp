// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_text.h"

#include <array>
#include <string>
#include <unordered_map>

#include "screen/cp932.h"
#include "screen/font.h"

namespace screen_text {

namespace {

constexpr int kScreenWidthPixels = 640;
constexpr int kCellWidthPixels = 8;
constexpr int kCellHeightPixels = 16;
constexpr int kNoMatch = -1;

// Codes by glyph pattern, the lowest code kept where glyphs coincide. Built
// on first use: the double-byte one takes every code there is.
struct GlyphIndex {
  std::unordered_map<std::string, int> singleByte;
  std::unordered_map<std::string, int> doubleByte;
};

const GlyphIndex& Index() {
  static const GlyphIndex index = [] {
    GlyphIndex built;
    const uint8_t* glyphs = font::SingleByteGlyphs();
    // From the space up, so that the blank pattern reads as a space rather
    // than as a control code.
    for (int code = 0x20; code <= 0xFF; ++code) {
      const auto* glyph = reinterpret_cast<const char*>(glyphs + code * kCellHeightPixels);
      built.singleByte.emplace(std::string(glyph, kCellHeightPixels), code);
    }
    for (int code = 0x8100; code <= 0xFCFF; ++code) {
      uint8_t pattern[32];
      if (!font::DoubleByteGlyph(static_cast<uint16_t>(code), pattern)) continue;
      built.doubleByte.emplace(std::string(reinterpret_cast<const char*>(pattern), 32), code);
    }
    return built;
  }();
  return index;
}

const uint8_t* CellOrigin(const uint8_t* pixels, int column, int row) {
  return pixels + row * kCellHeightPixels * kScreenWidthPixels + column * kCellWidthPixels;
}

// The ink of one cell as a glyph pattern: 16 rows, most significant bit
// leftmost.
std::array<uint8_t, kCellHeightPixels> InkMask(const uint8_t* pixels, int column, int row) {
  std::array<uint8_t, kCellHeightPixels> mask{};
  const uint8_t* origin = CellOrigin(pixels, column, row);
  for (int y = 0; y < kCellHeightPixels; ++y) {
    for (int x = 0; x < kCellWidthPixels; ++x) {
      if (origin[y * kScreenWidthPixels + x] != 0) mask[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  return mask;
}

int SingleByteMatch(const uint8_t* pixels, int column, int row) {
  if (column >= kColumns) return kNoMatch;
  const auto mask = InkMask(pixels, column, row);
  const auto& map = Index().singleByte;
  const auto found =
      map.find(std::string(reinterpret_cast<const char*>(mask.data()), mask.size()));
  return found == map.end() ? kNoMatch : found->second;
}

int DoubleByteMatch(const uint8_t* pixels, int column, int row) {
  if (column + 1 >= kColumns) return kNoMatch;
  const auto left = InkMask(pixels, column, row);
  const auto right = InkMask(pixels, column + 1, row);
  std::string pattern(32, '\0');
  for (int y = 0; y < kCellHeightPixels; ++y) {
    pattern[2 * y] = static_cast<char>(left[y]);
    pattern[2 * y + 1] = static_cast<char>(right[y]);
  }
  const auto& map = Index().doubleByte;
  const auto found = map.find(pattern);
  return found == map.end() ? kNoMatch : found->second;
}

}  // namespace

std::string CellRowText(const uint8_t* pixels, int row) {
  std::string cp932Text;
  int column = 0;
  while (column < kColumns) {
    const int single = SingleByteMatch(pixels, column, row);
    const int pair = DoubleByteMatch(pixels, column, row);
    // A cell that reads as a single byte is taken as one, unless the next
    // cell reads as nothing on its own or as the start of another pair, and
    // the two together make a double-byte glyph.
    const bool nextStandsAlone = SingleByteMatch(pixels, column + 1, row) != kNoMatch ||
                                 DoubleByteMatch(pixels, column + 1, row) != kNoMatch;
    const bool takePair = pair != kNoMatch && (single == kNoMatch || !nextStandsAlone);
    if (takePair) {
      cp932Text += static_cast<char>(pair >> 8);
      cp932Text += static_cast<char>(pair & 0xFF);
      column += 2;
    } else if (single != kNoMatch) {
      cp932Text += static_cast<char>(single);
      column += 1;
    } else {
      cp932Text += '?';
      column += 1;
    }
  }
  return cp932::ToUtf8(cp932Text);
}

std::string ScreenText(const uint8_t* pixels) {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    std::string line = CellRowText(pixels, row);
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 0) text += '\n';
    text += line;
  }
  return text;
}

int CellColour(const uint8_t* pixels, int column, int row) {
  int counts[256] = {};
  const uint8_t* origin = CellOrigin(pixels, column, row);
  for (int y = 0; y < kCellHeightPixels; ++y) {
    for (int x = 0; x < kCellWidthPixels; ++x) ++counts[origin[y * kScreenWidthPixels + x]];
  }
  int colour = 0;
  int colourCount = 0;
  for (int candidate = 1; candidate < 256; ++candidate) {
    if (counts[candidate] > colourCount) {
      colour = candidate;
      colourCount = counts[candidate];
    }
  }
  return colour;
}

}  // namespace screen_text
