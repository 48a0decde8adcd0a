// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the text console back off a 640 x 480 screen of colour numbers, so
// tests can check what the screen shows. Cells are 8 x 16 pixels, 80 columns
// by 30 rows; text is opaque, with every pixel that is not ink in colour 0.

#include <cstdint>
#include <string>

namespace screen_text {

constexpr int kColumns = 80;
constexpr int kRows = 30;

// The 80 cells of one row as UTF-8, trailing blanks kept. A blank cell reads
// as a space and a cell that matches no glyph as '?'. A double-byte
// character covers two cells and reads as one character.
std::string CellRowText(const uint8_t* pixels, int row);

// All rows, each without its trailing blanks, joined by '\n'.
std::string ScreenText(const uint8_t* pixels);

// The ink colour of a cell: its most common colour other than 0, or 0 when
// the cell is blank.
int CellColour(const uint8_t* pixels, int column, int row);

}  // namespace screen_text
