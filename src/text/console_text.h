// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Console text and screen services: text output, cursor placement with its
// bounds report, erasing, the coloured markers, beep, key wait, the message
// row and the title line. Every text reaches the screen through the console.

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

namespace console_text {

// Writes the bytes of a text until its NUL or `size` bytes.
void WriteText(const char* text, size_t size = SIZE_MAX);
// Writes `count` blanks.
void WriteBlanks(int count);

// Writes the text as WriteText does, but shows each control byte (00h to
// 1Fh and 7Fh) as "^" and a character, "^[" for ESC: for texts from a file,
// whose bytes must not steer the terminal or the console.
void WriteVisible(const char* text, size_t size = SIZE_MAX);
// One byte of such a text (a NUL too, as "^@").
void WriteVisibleChar(uint8_t byte);

// Cursor to the cell. A column or row outside the screen is reported at the
// console cursor ("!!Locate x Over" / "!!Locate y Over" with the caller's
// diagnostic number) and replaced by 0.
void Locate(int diagnostic, int column, int row);
// Cursor to the cell without the bounds report.
void GotoXY(int column, int row);

void ClearScreen();
void ClearToEndOfLine();
void NewLine();
void HideCursor();

// The text in the colour of the attribute at the cell; the cursor stays.
void WriteColoured(int column, int row, uint16_t attribute, const char* text, size_t size = SIZE_MAX);

void Beep();
// Waits for a key and throws it away.
void WaitForKey();

// Cells of the text screen counted row by row (row * 80 + column), so that
// a text that runs past the last column goes on in the next row.
struct CellRun {
  int first{0};
  int end{0};  // one past the last cell; empty when end <= first
  bool Holds(int cell) const { return cell >= first && cell < end; }
  bool Meets(const CellRun& other) const {
    return first < end && other.first < other.end && first < other.end && other.first < end;
  }
};

// The cells a text covers once written from the cell, where the console
// puts it: a column or row off the screen becomes 0 (as Locate makes it),
// and a double-byte character that would start in the last column goes to
// the next row.
CellRun TextCells(int column, int row, const char* text, size_t length);

// Messages and questions: texts written over the screen for a moment and
// erased again. A message counts the cells it reaches on every row; erasing
// it blanks them all, and what was drawn there (the menu's entries) is
// shown again by the handler below.
struct Message {
  CellRun cells;  // from the message's cell to the end of what it wrote
};
// Cursor to the cell (as Locate puts it), where the message begins.
Message BeginMessage(int column, int row);
// Writes the text at the cursor, which stands at the end of the message.
void WriteMessage(Message& message, const char* text, size_t size = SIZE_MAX);
// Erases the message: `blanks` blanks from its cell, or with kRestOfRow the
// rest of its first row, and every other cell it wrote; then has what lay
// there shown again. The cursor is left where the blanks left it.
constexpr int kRestOfRow = -1;
void EraseMessage(const Message& message, int blanks);

// Shows again what lies in the cells a message erased; returns whether it
// wrote anything. The menu sets it; without one nothing is shown again.
using ShowAgainHandler = bool (*)(const CellRun& cells);
void SetShowAgainHandler(ShowAgainHandler handler);

void SetMessagePosition(int column, int row);
// The text at the message position, a beep, a key wait, then the message
// is erased (the rest of its first row and whatever it wrote below).
void ShowMessage(const char* text, size_t size = SIZE_MAX);

constexpr size_t kTitleLineSize = 81;
// The title line: title, "'", the stamp "YY-MM-DD hh:mm", two blanks and the
// suffix, cut to 81 bytes. `line` receives it NUL-terminated.
void FormatTitleLine(char (&line)[kTitleLineSize + 1], const char* title, const char* suffix,
                     size_t suffixSize, const dos::Date& date, const dos::Time& time);
// Writes the title line at the top left over what is there.
void ShowTitleLine(const char* title, const char* suffix, size_t suffixSize = SIZE_MAX);
// The same with the date and time given, not the clock's.
void ShowTitleLineAt(const char* title, const char* suffix, size_t suffixSize, const dos::Date& date,
                     const dos::Time& time);

// A beep shorter than Beep's, for a small refusal that may come often (a
// notch of the mouse wheel that changes nothing).
void ShortBeep();

}  // namespace console_text
