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

void SetMessagePosition(int column, int row);
// The text at the message position, a beep, a key wait, then the message
// is erased.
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
