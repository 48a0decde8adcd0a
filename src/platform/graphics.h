// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Graphics operations of the 640 x 480, 16-colour screen.
//
// Choices made where the behaviour was left open:
// - The screen is one framebuffer of colour numbers; the front end shows it.
// - Colour numbers above 15 wrap as the surface's line colours do: 16 is
//   drawn in 2, 17 in 3 and so on, never in black.
// - A line style bit of 1 sets a pixel, 0 leaves it; the pattern starts again
//   with its highest bit at the first point of every line.

#include <cstdint>
#include "screen/screen_size.h"

namespace graphics {

constexpr int kScreenWidthPx = screen::kWidthPx;
constexpr int kScreenHeightPx = screen::kHeightPx;

// Opens the screen in mode 18 (the only mode there is). Returns true when it
// is shown: it is then clear (colour 0) and the line style is solid. Returns
// false when no display can be opened; `ModeFailureReason` then says why.
bool SetVideoMode(int mode);
const char* ModeFailureReason();

// True once SetVideoMode succeeded.
bool IsGraphicsMode();

// Later lines use this 16-bit pattern; 0xFFFF draws every pixel.
void SetLineStyle(uint16_t pattern);

// A straight line from (x1, y1) to (x2, y2), both ends included, in the
// current line style. Points outside the screen are not drawn.
void DrawLine(int x1, int y1, int x2, int y2, int colour);

// Sets one pixel; a position outside the screen changes nothing.
void PlotPixel(int x, int y, int colour);

// The colour number (0..15) shown at (x, y), console text included; 0 outside.
int ReadPixel(int x, int y);

// A screen made anew as a whole (the picture turned while the user drags)
// is shown when it is done, never half made: from Begin to End the window
// keeps showing what it showed, unless the program waits for a key on the
// way (a message), which shows the screen as it is.
void BeginWholeScreen();
void EndWholeScreen();

// Text painted pixel by pixel: after a character cell at (x, y) has been
// painted opaque with PlotPixel, this names the character, so that a vector
// picture of the screen shows it as text. `code` is its CP932 code (a single
// byte, or a double-byte code with the first byte in the high half),
// `pattern` the cell's 16 rows of `bytesPerRow` bytes (1: 8 pixels wide, 2:
// 16), most significant bit leftmost. Paints nothing.
void NoteCharacter(int x, int y, uint16_t code, const uint8_t* pattern, int bytesPerRow, int colour);

}  // namespace graphics
