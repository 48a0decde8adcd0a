// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text painted into the picture at pixel positions: tick numbers with the
// 8 x 16 font, axis names in Shift-JIS with 16 x 16 double-byte glyphs.
// Every pixel of a character cell is set: ink in the colour, the rest 0.
// Pixels outside the screen are left out, so text may start left of or
// above the screen.

#include <cstddef>

namespace render {

// Single-byte characters, 8 pixels apart, top-left corner at (x, y).
void DrawRomText(int x, int y, const char* text, size_t size, int colour);

// Shift-JIS text: a double-byte character is a 16 x 16 cell at (x, y); a
// single-byte character (ASCII and half-width katakana) an 8 x 16 cell three
// rows lower. A double-byte code without a glyph writes " error Kanji code "
// on the console and waits for E.
void DrawMixedText(int x, int y, const char* text, size_t size, int colour);

}  // namespace render
