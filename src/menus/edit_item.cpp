// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/edit_item.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "text/console_text.h"
#include "text/decimal_text.h"
#include "text/fixed_text.h"
#include "platform/dos.h"

namespace menu {
namespace {

using console_text::Locate;
using console_text::WriteText;

// Passed as Locate's first argument, one for the number prompt and the other for the line editor's
// row.
enum Diagnostic : int { kLocateNumber = 60, kLocateEditor = 61 };

// The most characters dos::ReadLine is asked for. ReadNumber sizes its one array by the integer
// limit, so the real limit must not grow past it.
constexpr size_t kRealLineChars = 56;
constexpr size_t kIntegerLineChars = 81;
constexpr size_t kMainTextBufferSize = 89;
constexpr size_t kSubmenuTextBufferSize = 31;
constexpr int kEditorBlanks = 64;

// Must hold at least kEditorBlanks characters, since WriteText is given that length; ReadNumber
// writes only the first 40.
const char kBlanks[] = "                                                                ";  // 64

// The editor's row blank again, also where a long text reached past the
// blanks the editor writes while it edits.
void EraseEditorRow(int row) {
  Locate(kLocateEditor, 0, row);
  WriteText(kBlanks, kEditorBlanks);
  console_text::ClearToEndOfLine();
}

// Length of the character that starts at `pos` (pos < length).
size_t CharacterLengthAt(const char* text, size_t length, size_t pos) {
  return fixed_text::CharacterLength(text, length, pos);
}

// Length of the character that ends at `pos` (pos > 0).
size_t CharacterLengthBefore(const char* text, size_t pos) {
  // Walks from the start of the text, because a second byte can look like a letter or a first byte
  // when seen from behind. For 83h 41h 41h, `pos` 3 gives 1 and `pos` 2 gives 2.
  size_t i = 0;
  size_t last = 1;
  while (i < pos) {
    last = CharacterLengthAt(text, pos, i);
    i += last;
  }
  return last;
}

// The range takes in letters such as 41h, so the test means something only for a byte that follows
// a first byte.
bool IsTrailByte(uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// Used after an extended key, so that repeats of a held arrow or Del do not run on; ordinary keys
// typed meanwhile are lost too.
void ThrowAwayWaitingKeys() {
  while (dos::KeyAvailable(dos::KeyCheck::Pending)) dos::ReadKey();
}

}  // namespace

NumberRead ConvertNumberText(const char* text, NumberKind kind) {
  const size_t length = std::strlen(text);
  NumberRead result;
  if (length == 0) return result;
  double real = 0.0;
  if (!decimal_text::ParseReal(text, length, real)) return result;
  if (kind == NumberKind::Real) return NumberRead{true, real};
  // An integer is judged as a real first, so one beyond 16 signed bits is clamped instead of
  // rejected: 40000 gives 32767 and -40000 gives -32768. The caller's own limits are still checked
  // afterwards.
  if (real > 32767.0) return NumberRead{true, 32767.0};
  if (real < -32768.0) return NumberRead{true, -32768.0};
  unsigned whole = 0;
  if (!decimal_text::ParseUnsigned16(text, length, whole)) return result;
  return NumberRead{true, static_cast<double>(whole)};
}

NumberRead ReadNumber(const char* label, NumberKind kind) {
  const int row = CurrentLayout().editRow;
  Locate(kLocateNumber, 0, row);
  console_text::ClearToEndOfLine();
  Locate(kLocateNumber, 0, row);
  WriteText(kBlanks, 40);
  Locate(kLocateNumber, 0, row);
  WriteText(label, kLabelSize);
  WriteText(" ");
  // One blank column is left after the label: a label of 10 characters fills columns 0 to 9 and
  // the typing starts at 11.
  Locate(kLocateNumber, static_cast<int>(fixed_text::Length(label, kLabelSize)) + 1, row);
  char line[kIntegerLineChars + 1];
  dos::ReadLine(line, kind == NumberKind::Real ? kRealLineChars : kIntegerLineChars);
  Locate(kLocateNumber, 0, row);
  console_text::ClearToEndOfLine();
  return ConvertNumberText(line, kind);
}

// Edits `buffer` in place and returns true for Esc, false for Enter. Esc does not undo the
// changes, so callers pass a copy and drop it when the result is true. `length` and `pos` count
// bytes, and `pos` stays on a character boundary.
bool LineEditor(EditMode mode, const char* label, int row, int startColumn, char* buffer, size_t size) {
  size_t length = fixed_text::Length(buffer, size);
  size_t pos = 0;
  // The cursor starts on the formula, past the name and its blanks: "F x+1" gives `pos` 2. Without
  // a blank it starts at the end.
  if (mode == EditMode::NameFormula) {
    while (pos < length && buffer[pos] != ' ') pos += CharacterLengthAt(buffer, length, pos);
    while (pos < length && buffer[pos] == ' ') ++pos;
  }
  int pendingKey = -1;  // a byte read ahead that still has to be handled
  for (;;) {
    // The whole row is drawn anew for each key; the blanks go first, or the last characters of a
    // text that has become shorter would stay visible.
    Locate(kLocateEditor, 0, row);
    WriteText(kBlanks, kEditorBlanks);
    Locate(kLocateEditor, 0, row);
    WriteText(label, kLabelSize);
    Locate(kLocateEditor, startColumn, row);
    WriteText(buffer, length);
    // A byte counts as one column, which fits double-byte characters that are two columns wide.
    const int cursorColumn = startColumn + static_cast<int>(pos);
    // At the end of the text or on a blank there is no character to colour, so an underscore marks
    // the cursor.
    if (pos >= length || buffer[pos] == ' ') {
      console_text::WriteColoured(cursorColumn, row, MenuColour(), "_");
    } else {
      console_text::WriteColoured(cursorColumn, row, MenuColour(), buffer + pos,
                                  CharacterLengthAt(buffer, length, pos));
    }
    console_text::GotoXY(cursorColumn, row);

    uint8_t key = 0;
    if (pendingKey >= 0) {
      key = static_cast<uint8_t>(pendingKey);
      pendingKey = -1;
    } else {
      key = dos::ReadKey();
    }
    if (key == 0x1B) {
      EraseEditorRow(row);
      return true;
    }
    if (key == 0x0D) {
      EraseEditorRow(row);
      return false;
    }
    if (key == 0x00) {
      // The scan code must be read here even when no branch uses it. Left waiting, it would pass
      // for typed text: cursor right, 4Dh, would insert an "M".
      const uint8_t scanCode = dos::ReadKey();
      if (scanCode == 0x53 && pos < length) {  // Del
        const size_t removed = CharacterLengthAt(buffer, length, pos);
        std::memmove(buffer + pos, buffer + pos + removed, length - pos - removed);
        length -= removed;
      } else if (scanCode == 0x4D && pos < length) {  // cursor right
        pos += CharacterLengthAt(buffer, length, pos);
      } else if (scanCode == 0x4B && pos > 0) {  // cursor left
        pos -= CharacterLengthBefore(buffer, pos);
      }
      ThrowAwayWaitingKeys();
    } else if (key == 0x08) {
      if (pos > 0) {
        const size_t removed = CharacterLengthBefore(buffer, pos);
        std::memmove(buffer + pos - removed, buffer + pos, length - pos);
        pos -= removed;
        length -= removed;
      }
    } else if (key == 0x04) {
      // Ctrl-D moves right as the arrow does, but keeps the keys that are waiting.
      if (pos < length) pos += CharacterLengthAt(buffer, length, pos);
    } else if (key >= 0x20) {
      char character[2] = {static_cast<char>(key), 0};
      size_t characterLength = 1;
      if (fixed_text::IsLeadByte(static_cast<char>(key))) {
        // A first byte without its second one is dropped; the byte that
        // came instead is a key of its own.
        if (!dos::KeyAvailable(dos::KeyCheck::Pending)) continue;
        const uint8_t trail = dos::ReadKey();
        if (!IsTrailByte(trail)) {
          // The next pass handles this byte before reading another key, so Enter after a lone
          // first byte still ends the edit. "None" is -1 because 00h, the start of an extended
          // key, can be held too.
          pendingKey = trail;
          continue;
        }
        character[1] = static_cast<char>(trail);
        characterLength = 2;
      }
      // Insert, then cut what grew past the buffer's end on a character
      // boundary.
      std::string text(buffer, length);
      text.insert(pos, character, characterLength);
      // Typing into a full buffer pushes characters off its end. With 31 bytes of 31 used, one
      // more makes 32; 31 are kept, or 30 when the cut would split a double-byte character.
      const size_t kept = fixed_text::CutLength(text.data(), text.size(), size);
      std::memcpy(buffer, text.data(), kept);
      length = kept;
      // When the new character itself was cut off at the end, the cursor stays at the end of what
      // was kept.
      pos = pos + characterLength <= length ? pos + characterLength : length;
    }
    // Clears what a deletion left behind the text. A full buffer has no NUL, so its readers must
    // be given `size`.
    if (length < size) std::memset(buffer + length, 0, size - length);
  }
}

NameAndFormula SplitNameFormula(const char* line, size_t size) {
  NameAndFormula parts;
  const size_t length = fixed_text::Length(line, size);
  // The name ends at the first of these separators, and only blanks are skipped before the
  // formula: "F  x+1" gives "F" and "x+1". Without a separator the formula is empty.
  size_t separator = 0;
  while (separator < length && std::strchr(" ,:;", line[separator]) == nullptr) ++separator;
  fixed_text::Copy(parts.name, line, separator);
  size_t formula = separator;
  while (formula < length && line[formula] == ' ') ++formula;
  fixed_text::Copy(parts.formula, line + formula, length - formula);
  return parts;
}

namespace {

// A number read for an entry: false when there was none, or (with a beep)
// when it lies outside the entry's limits.
bool ReadNumberInRange(const char* label, NumberKind kind, double low, double high, double& value) {
  const NumberRead number = ReadNumber(label, kind);
  if (!number.ok) return false;
  // Both limits are themselves allowed. `value` is written only on success, so a refused entry
  // leaves the caller's number alone.
  if (number.value < low || number.value > high) {
    console_text::Beep();
    return false;
  }
  value = number.value;
  return true;
}

}  // namespace

// Steps the number as written text and reads the result back. The item changes only after every
// check has passed, so Refused leaves it as it was.
StepOutcome StepItem(MenuItem& item, int units) {
  std::string stepped;
  switch (item.kind) {
    case ItemKind::RealItem:
    case ItemKind::IntegerItem: {
      const bool real = item.kind == ItemKind::RealItem;
      char shown[kRealTextSize];
      if (real) {
        // The step starts from the text the menu shows, so digits not shown there are not carried
        // into the new value.
        FormatMenuReal(item.realValue, shown);
      } else {
        std::snprintf(shown, sizeof shown, "%d", item.intValue);
      }
      if (!decimal_text::StepWrittenNumber(shown, std::strlen(shown), decimal_text::WrittenNumber::MenuText, units,
                                           stepped)) {
        return StepOutcome::Refused;
      }
      // The stepped text is taken as if it had been typed.
      const NumberRead number = ConvertNumberText(stepped.c_str(), real ? NumberKind::Real : NumberKind::Integer);
      const double low = real ? item.realMin : item.intMin;
      const double high = real ? item.realMax : item.intMax;
      if (!number.ok || number.value < low || number.value > high) return StepOutcome::Refused;
      if (real) {
        item.realValue = number.value;
      } else {
        item.intValue = static_cast<int16_t>(number.value);
      }
      item.edited = true;
      return StepOutcome::Stepped;
    }
    case ItemKind::NameFormulaItem: {
      const size_t formulaLength = fixed_text::Length(item.formulaText);
      // A stepped formula too long for the item is refused, since cutting it could change its
      // number.
      if (!decimal_text::StepWrittenNumber(item.formulaText, formulaLength, decimal_text::WrittenNumber::Formula,
                                           units, stepped) ||
          stepped.size() >= kItemTextSize) {
        return StepOutcome::Refused;
      }
      // The line as the editor would leave it, the new number typed over
      // the old one, and stored as the editor's line is.
      std::string whole(item.nameText, fixed_text::Length(item.nameText));
      whole += ' ';
      whole += stepped;
      char line[kMainTextBufferSize];
      fixed_text::Copy(line, whole.c_str(), whole.size());
      // The line and its two parts are stored together, so that `text` keeps agreeing with the
      // name and the formula.
      fixed_text::Copy(item.text, line, sizeof line);
      const NameAndFormula parts = SplitNameFormula(line, sizeof line);
      fixed_text::Copy(item.nameText, parts.name, sizeof parts.name);
      fixed_text::Copy(item.formulaText, parts.formula, sizeof parts.formula);
      item.edited = true;
      return StepOutcome::Stepped;
    }
    default:
      return StepOutcome::NoNumber;
  }
}

// Esc, a missing number or one outside the limits leaves the item and its `edited` mark untouched.
void EditItem(MenuItem& item, MenuPlace place) {
  const int row = CurrentLayout().editRow;
  const int startColumn = static_cast<int>(fixed_text::Length(item.label)) + 1;
  switch (item.kind) {
    case ItemKind::RealItem: {
      double value = 0.0;
      if (!ReadNumberInRange(item.label, NumberKind::Real, item.realMin, item.realMax, value)) return;
      item.realValue = value;
      item.edited = true;
      return;
    }
    case ItemKind::IntegerItem: {
      double value = 0.0;
      if (!ReadNumberInRange(item.label, NumberKind::Integer, item.intMin, item.intMax, value)) return;
      item.intValue = static_cast<int16_t>(value);
      item.edited = true;
      return;
    }
    case ItemKind::TextItem: {
      char buffer[kMainTextBufferSize];
      // A submenu text gets only the first 31 bytes of the buffer. The rest is never filled, so
      // the copy back must use `size`, not the array's size.
      const size_t size = place == MenuPlace::Main ? kMainTextBufferSize : kSubmenuTextBufferSize;
      fixed_text::Copy(buffer, size, item.text, sizeof item.text);
      if (LineEditor(EditMode::PlainText, item.label, row, startColumn, buffer, size)) return;
      fixed_text::Copy(item.text, buffer, size);
      item.edited = true;
      return;
    }
    case ItemKind::YesNoItem:
      item.yesNo = !item.yesNo;
      item.edited = true;
      return;
    case ItemKind::NameFormulaItem: {
      if (place != MenuPlace::Main) return;
      std::string whole(item.nameText, fixed_text::Length(item.nameText));
      whole += ' ';
      // An empty formula is offered as "0", giving the editor a digit to start on: the name "F"
      // becomes "F 0".
      if (fixed_text::Length(item.formulaText) == 0) {
        whole += '0';
      } else {
        whole.append(item.formulaText, fixed_text::Length(item.formulaText));
      }
      char line[kMainTextBufferSize];
      fixed_text::Copy(line, whole.c_str(), whole.size());
      char before[kMainTextBufferSize];
      // Taken after the "0" was added, so Enter on an untouched line stores that formula without
      // marking the item edited. A plain text item, by contrast, is marked at every Enter.
      std::memcpy(before, line, sizeof line);
      if (LineEditor(EditMode::NameFormula, item.label, row, startColumn, line, sizeof line)) return;
      fixed_text::Copy(item.text, line, sizeof line);
      const NameAndFormula parts = SplitNameFormula(line, sizeof line);
      fixed_text::Copy(item.nameText, parts.name, sizeof parts.name);
      fixed_text::Copy(item.formulaText, parts.formula, sizeof parts.formula);
      if (!fixed_text::Equal(line, sizeof line, before, sizeof before)) item.edited = true;
      return;
    }
    default:
      return;
  }
}

}  // namespace menu
