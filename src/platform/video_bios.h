// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Services of the video BIOS and of the Japanese display environment.

#include <cstddef>
#include <cstdint>

namespace bios {

// Cursor shape; bit 13 set (2000h) turns the console cursor off, any other
// value turns it on. The cursor is shown by the window only, never painted
// into the framebuffer.
void SetCursorShape(uint16_t shape);

// Writes a string at a cell in the colour of the attribute's low four bits,
// without moving the console cursor. Double-byte characters take two cells.
void WriteString(int column, int row, uint8_t attribute, const char* text, size_t length);

// Size of the text screen as the BIOS data area tells it.
int ScreenColumns();  // 80
int LastRowIndex();   // 29

// The 8 x 16 font: 256 patterns of 16 bytes, one byte per pixel row, most
// significant bit leftmost.
const uint8_t* RomFont8x16();

// The 16 x 16 pattern of a double-byte code (first byte in the high half):
// 16 rows of two bytes, left half first. Returns false, leaving `pattern`
// as it was, when the code has no pattern.
bool GetFontPattern(uint16_t code, uint8_t pattern[32]);

}  // namespace bios
