// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text console over the graphics screen: 80 x 30 cells of 8 x 16 pixels,
// Shift-JIS text, and the escape sequences for cursor placement and erasing
// (ESC [ row ; column f or H, ESC [ K, ESC [ 2 J, ESC [ n A/B/C/D).
//
// Choices made where the behaviour was left open:
// - Text is opaque: ink in colour 7, the rest of each cell colour 0.
// - Writing in the last column moves the cursor to the start of the next
//   row; a line feed on the last row scrolls the screen up one row.
// - A double-byte character that would start in the last column goes to the
//   start of the next row. A double-byte code without a glyph shows a
//   hollow box. Other control codes than CR, LF, BS, TAB and BEL are ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include "screen/screen_size.h"

namespace console_device {

constexpr int kColumns = screen::kColumns;
constexpr int kRows = screen::kRows;

// Starts anew: cursor home, no sequence pending. BEL (07h) rings `bell`.
void Init(void (*bell)());
void Write(uint8_t byte);

// Paints text at a cell in a colour, leaving the cursor where it is.
void WriteAt(int column, int row, int colour, const char* text, size_t length);

void SetCursorVisible(bool visible);
bool CursorVisible();
int CursorColumn();
int CursorRow();

// The text (CP932) written since the cursor was last placed or a line was
// begun: what a message or a question just put on the screen.
const std::string& TextSincePlaced();

// The text the cells show, for a reader of the screen: row `row` in CP932,
// blanks where nothing is written, without trailing blanks. What the
// graphics paint over the cells does not change it.
std::string RowText(int row);
// A number that changes whenever the cells' text changes.
uint32_t TextVersion();

}  // namespace console_device
