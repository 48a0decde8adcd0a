// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editing the value of one menu entry on the edit row: numbers through the
// console's line input with a range check, texts in place with the line
// editor, Yes/No switches by toggling.

#include <cstddef>

#include "menus/menu.h"

namespace menu {

// Lets the user change the entry's value; marks it edited when a value is
// stored.
void EditItem(MenuItem& item, MenuPlace place);

enum class NumberKind { Real, Integer };

struct NumberRead {
  bool ok{false};  // false: empty line or not a number
  double value{0.0};
};

enum class StepOutcome {
  Stepped,   // the value was stored, the entry marked edited
  Refused,   // nothing changed: outside the limits, or a formula that is not a number
  NoNumber,  // the entry holds no number to step (a text, a switch, a command)
};

// Steps the value of a number entry by `units` units of the last digit the
// menu shows of it, or the formula of a parameter line that is a plain
// number by units of its last written digit, and stores the result as
// editing would: the number as if it were typed, the line as if edited.
StepOutcome StepItem(MenuItem& item, int units);

// Asks for a number on the edit row after the label.
NumberRead ReadNumber(const char* label, NumberKind kind);

// What a typed line stands for as a number (the rules of ReadNumber).
NumberRead ConvertNumberText(const char* text, NumberKind kind);

enum class EditMode { PlainText, NameFormula };

// Edits the text in `buffer` (size bytes; the text may fill it) on `row`
// from `startColumn`, the label at column 0. Returns true when cancelled
// with Esc; the buffer then holds what was typed so far. Double-byte
// characters are edited as one unit. Either way the row is left blank.
bool LineEditor(EditMode mode, const char* label, int row, int startColumn, char* buffer, size_t size);

struct NameAndFormula {
  char name[kItemTextSize]{};
  char formula[kItemTextSize]{};
};

// Splits a parameter line at its first blank, comma, colon or semicolon:
// the name before it, the formula from there on after any blanks.
NameAndFormula SplitNameFormula(const char* line, size_t size);

}  // namespace menu
