// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/graphics_text.h"

#include <cstdint>
#include <cstdio>

#include "text/console_text.h"
#include "text/fixed_text.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/video_bios.h"

namespace render {
namespace {

// Paints text pixel by pixel through graphics::PlotPixel and reports each painted character to
// graphics::NoteCharacter. DrawMixedText walks Shift-JIS bytes, sends single bytes through
// DrawRomText to PaintSingle, and paints double-byte glyphs itself.
constexpr const char* kNoPatternMessage = " error Kanji code ";

void PaintSingle(int x, int y, uint8_t byte, int colour, const uint8_t* font) {
  const uint8_t* pattern = font + byte * 16;
  for (int r = 0; r < 16; ++r) {
    for (int k = 7; k >= 0; --k) {
      // Bit 7 of a pattern row is the leftmost pixel: 80h sets only column x.
      graphics::PlotPixel(x + k, y + r, ((pattern[r] >> (7 - k)) & 1) ? colour : 0);
    }
  }
  graphics::NoteCharacter(x, y, byte, pattern, 1, colour);
}

// Keys until E: the drawing goes on with the next character.
void WaitForE(uint16_t code) {
  char why[96];
  std::snprintf(why, sizeof why, "goes on with the next character (the font has no pattern for %02X %02X)",
                code >> 8, code & 0xFF);
  for (;;) {
    // Any other key asks again.
    const uint8_t key = dos::ReadAnswer('E', why, kNoPatternMessage);
    if (key == 'E' || key == 'e') return;
  }
}

}  // namespace

void DrawRomText(int x, int y, const char* text, size_t size, int colour) {
  const size_t length = fixed_text::Length(text, size);
  if (length == 0) return;
  const uint8_t* font = bios::RomFont8x16();
  for (size_t i = 0; i < length; ++i) {
    PaintSingle(x, y, static_cast<uint8_t>(text[i]), colour, font);
    x += 8;
  }
}

void DrawMixedText(int x, int y, const char* text, size_t size, int colour) {
  const size_t length = fixed_text::Length(text, size);
  size_t i = 0;
  while (i < length) {
    const auto byte = static_cast<uint8_t>(text[i]);
    // Half-width katakana (A1h..DFh) are single-byte characters too.
    if (!fixed_text::IsLeadByte(text[i])) {
      DrawRomText(x, y + 3, text + i, 1, colour);
      ++i;
      x += 8;
      continue;
    }
    // A lead byte at the very end of the text gets 0 as its second byte; `i` then passes `length`,
    // which ends the loop.
    const uint8_t second = i + 1 < length ? static_cast<uint8_t>(text[i + 1]) : 0;
    i += 2;
    uint8_t pattern[32] = {};
    const auto code = static_cast<uint16_t>((byte << 8) | second);
    // After E the cell is still painted from `pattern` and x still advances by 16, so the
    // following characters keep their places.
    if (!bios::GetFontPattern(code, pattern)) {
      console_text::WriteText(kNoPatternMessage);
      WaitForE(code);
    }
    for (int r = 0; r < 16; ++r) {
      // Two bytes make a row, the left half first: 80h, 01h gives 8001h, the two outermost pixels.
      const unsigned bits = (pattern[2 * r] << 8) | pattern[2 * r + 1];
      for (int k = 0; k < 16; ++k) graphics::PlotPixel(x + k, y + r, ((bits >> (15 - k)) & 1) ? colour : 0);
    }
    graphics::NoteCharacter(x, y, static_cast<uint16_t>((byte << 8) | second), pattern, 2, colour);
    x += 16;
  }
}

}  // namespace render
