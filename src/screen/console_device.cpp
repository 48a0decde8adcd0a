// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/console_device.h"

#include <cstring>
#include <string>

#include "screen/cp932.h"
#include "screen/font.h"
#include "screen/framebuffer.h"
#include "screen/paint_notes.h"

namespace console_device {
namespace {

// Turns a stream of bytes into painted character cells and keeps a text copy of the cells beside
// the pixels. Write feeds each byte to a small parser: printable bytes go to PutSingle or
// PutDouble, which paint at the cursor and move it, control codes to WriteControl, and finished
// sequences to FinishSequence. WriteAt shares the painters but leaves cursor and parser alone.
// Everything works on one state object, which Init replaces whole. Pixels, cell text and the paint
// listener must be kept in step; framebuffer::Clear and ScrollUp tell the listener themselves, the
// painters here do it on their own.
constexpr int kCellWidthPx = screen::kCellWidthPx;
constexpr int kCellHeightPx = screen::kCellHeightPx;
constexpr uint8_t kTextColour = 7;
constexpr int kMaxParameters = 4;

enum class ParseState { Text, Escape, Sequence };

// A cell's text: a single byte, a double-byte code in its left cell and
// kRightHalf in its right one, or 0 for a blank.
constexpr uint16_t kRightHalf = 0xFFFF;

struct ConsoleState {
  int column{0};
  int row{0};
  bool cursorVisible{true};
  uint8_t pendingLead{0};  // first byte of a double-byte character, or 0
  ParseState parse{ParseState::Text};
  int parameters[kMaxParameters]{};
  int parameterCount{0};
  // Raw bytes from PutSingle and PutDouble. It is emptied by CR, LF and the sequences ending in f,
  // H or J, but not when a full row wraps, so a long message stays whole. WriteAt adds nothing.
  std::string textSincePlaced;
  void (*bell)(){nullptr};
  uint16_t cellText[kRows][kColumns]{};
  uint32_t textVersion{0};
};
ConsoleState state;

// For each byte of a glyph row, the eight pixels as a mask (FFh where a bit
// is set), leftmost first in memory.
struct RowMasks {
  uint64_t masks[256];
  constexpr RowMasks() : masks() {
    for (int bits = 0; bits < 256; ++bits) {
      for (int k = 0; k < 8; ++k) {
        // Bit 7 is the leftmost pixel and goes to the lowest byte, which a little-endian machine
        // stores first: bits 80h give the mask 00000000000000FFh.
        if ((bits >> (7 - k)) & 1) masks[bits] |= uint64_t{0xFF} << (8 * k);
      }
    }
  }
};
constexpr RowMasks kRowMasks;

// The eight pixels of a glyph row: the ink colour where a bit is set,
// colour 0 elsewhere.
inline uint64_t RowPixels(uint8_t bits, uint8_t colour) {
  // The multiplication copies the colour into all eight bytes and the mask keeps the inked ones:
  // bits 81h in colour 7 give 0700000000000007h.
  return kRowMasks.masks[bits] & (uint64_t{colour} * 0x0101010101010101ull);
}

// A cell painted anew: the character it was part of is no longer text (half
// of a double-byte one that stays shows as no character).
void ForgetCharacterAt(int column, int row) {
  uint16_t* cells = state.cellText[row];
  // Overwriting either half of a pair blanks the other half's text too, so RowText cannot return a
  // lone half. With a pair in columns 4 and 5, a new character in column 5 also zeroes cell 4.
  if (cells[column] == kRightHalf) {
    if (column > 0) cells[column - 1] = 0;
  } else if (cells[column] > 0xFF && column + 1 < kColumns && cells[column + 1] == kRightHalf) {
    cells[column + 1] = 0;
  }
  cells[column] = 0;
  ++state.textVersion;
}

void PaintSingle(int column, int row, uint8_t byte, uint8_t colour) {
  const uint8_t* pattern = font::SingleByteGlyphs() + byte * 16;
  const int left = column * kCellWidthPx;
  const int top = row * kCellHeightPx;
  for (int r = 0; r < kCellHeightPx; ++r) framebuffer::SetEight(left, top + r, RowPixels(pattern[r], colour));
  // This must come before the store below, as it looks at the old content and then zeroes the
  // cell. A space is left as that zero, so written and untouched blanks read alike.
  ForgetCharacterAt(column, row);
  if (byte != ' ') state.cellText[row][column] = byte;
  if (const paint_notes::Listener* notes = paint_notes::Active()) notes->character(left, top, byte, pattern, 1, colour);
}

void PaintDouble(int column, int row, uint16_t code, uint8_t colour) {
  uint8_t pattern[32];
  const uint8_t* bits = pattern;
  if (!font::DoubleByteGlyph(code, pattern)) bits = font::MissingGlyph();
  const int left = column * kCellWidthPx;
  const int top = row * kCellHeightPx;
  // The right half of a character in the last column has no cell.
  const bool rightHalf = column + 1 < kColumns;
  for (int r = 0; r < kCellHeightPx; ++r) {
    framebuffer::SetEight(left, top + r, RowPixels(bits[2 * r], colour));
    if (rightHalf) framebuffer::SetEight(left + 8, top + r, RowPixels(bits[2 * r + 1], colour));
  }
  // Both cells are forgotten before either is stored: done afterwards, this would zero the new
  // code. The second call matters when column + 1 held the left half of another pair, whose right
  // half must go as well.
  ForgetCharacterAt(column, row);
  if (rightHalf) ForgetCharacterAt(column + 1, row);
  state.cellText[row][column] = code;
  if (rightHalf) state.cellText[row][column + 1] = kRightHalf;
  // The pattern may be the local array above, so it is valid only during this call.
  if (const paint_notes::Listener* notes = paint_notes::Active()) notes->character(left, top, code, bits, 2, colour);
}

// Blanks the cells from fromColumn up to, but not including, toColumn, in pixels and in text.
void ClearCells(int row, int fromColumn, int toColumn) {
  for (int y = row * kCellHeightPx; y < (row + 1) * kCellHeightPx; ++y) {
    framebuffer::ClearSpan(fromColumn * kCellWidthPx, y, (toColumn - fromColumn) * kCellWidthPx);
  }
  for (int column = fromColumn; column < toColumn; ++column) ForgetCharacterAt(column, row);
  if (const paint_notes::Listener* notes = paint_notes::Active())
    notes->erased(fromColumn * kCellWidthPx, row * kCellHeightPx, (toColumn - fromColumn) * kCellWidthPx,
                  kCellHeightPx);
}

// Moves down one row and keeps the column. On the last row the cursor stays and the pixels and
// cell text move up together.
void LineFeed() {
  if (state.row + 1 < kRows) {
    ++state.row;
  } else {
    framebuffer::ScrollUp(kCellHeightPx);
    std::memmove(state.cellText[0], state.cellText[1], sizeof state.cellText - sizeof state.cellText[0]);
    std::memset(state.cellText[kRows - 1], 0, sizeof state.cellText[0]);
    ++state.textVersion;
  }
}

// Keeps the column within 0 to kColumns - 1 by wrapping at once: a single byte in column 79 makes
// it 80, which becomes column 0 of the next row.
void AdvanceCursor(int cells) {
  state.column += cells;
  if (state.column >= kColumns) {
    state.column = 0;
    LineFeed();
  }
}

void PutSingle(uint8_t byte) {
  state.textSincePlaced.push_back(static_cast<char>(byte));
  PaintSingle(state.column, state.row, byte, kTextColour);
  AdvanceCursor(1);
}

void PutDouble(uint16_t code) {
  // The last cell is left as it was, and AdvanceCursor then starts from column 78 at most.
  if (state.column == kColumns - 1) {
    state.column = 0;
    LineFeed();
  }
  state.textSincePlaced.push_back(static_cast<char>(code >> 8));
  state.textSincePlaced.push_back(static_cast<char>(code & 0xFF));
  PaintDouble(state.column, state.row, code, kTextColour);
  AdvanceCursor(2);
}

int Parameter(int index, int fallback) {
  // A parameter that is absent or 0 takes the fallback, so ESC [ H and ESC [ 0 ; 0 H both go home.
  if (index >= state.parameterCount || state.parameters[index] == 0) return fallback;
  return state.parameters[index];
}

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

void FinishSequence(uint8_t final) {
  if (final == 'f' || final == 'H' || final == 'J') state.textSincePlaced.clear();
  switch (final) {
    case 'f':
    case 'H':
      // Sequences count from 1 and the state from 0: ESC [ 5 ; 10 H gives row 4, column 9. Values
      // beyond the screen stop at its edge.
      state.row = Clamp(Parameter(0, 1) - 1, 0, kRows - 1);
      state.column = Clamp(Parameter(1, 1) - 1, 0, kColumns - 1);
      break;
    case 'J':
      if (state.parameterCount > 0 && state.parameters[0] == 2) {
        framebuffer::Clear();
        std::memset(state.cellText, 0, sizeof state.cellText);
        ++state.textVersion;
        state.column = 0;
        state.row = 0;
      }
      break;
    case 'K':
      ClearCells(state.row, state.column, kColumns);
      break;
    case 'A':
      // Cursor moves stop at the edges; they neither wrap nor scroll.
      state.row = Clamp(state.row - Parameter(0, 1), 0, kRows - 1);
      break;
    case 'B':
      state.row = Clamp(state.row + Parameter(0, 1), 0, kRows - 1);
      break;
    case 'C':
      state.column = Clamp(state.column + Parameter(0, 1), 0, kColumns - 1);
      break;
    case 'D':
      state.column = Clamp(state.column - Parameter(0, 1), 0, kColumns - 1);
      break;
    default:
      break;  // colours and modes are not used by the program
  }
}

void WriteControl(uint8_t byte) {
  if (byte == 0x0D || byte == 0x0A) state.textSincePlaced.clear();
  switch (byte) {
    case 0x0D:
      state.column = 0;
      break;
    case 0x0A:
      LineFeed();
      break;
    case 0x08:
      if (state.column > 0) --state.column;
      break;
    case 0x09:
      // Writes at least one real space, erasing what it passes: from column 8 it runs to 16. From
      // 78 it wraps to column 0, which also ends the loop.
      do {
        PutSingle(' ');
      } while (state.column % 8 != 0);
      break;
    case 0x07:
      if (state.bell != nullptr) state.bell();
      break;
    default:
      break;
  }
}

}  // namespace

void Init(void (*bell)()) {
  // Resets the cursor, parser and cell text, but not the pixels.
  state = ConsoleState{};
  state.bell = bell;
}

void Write(uint8_t byte) {
  switch (state.parse) {
    case ParseState::Escape:
      if (byte == '[') {
        state.parse = ParseState::Sequence;
        state.parameterCount = 0;
        for (int& p : state.parameters) p = 0;
      } else {
        state.parse = ParseState::Text;
      }
      return;
    case ParseState::Sequence:
      if (byte >= '0' && byte <= '9') {
        if (state.parameterCount == 0) state.parameterCount = 1;
        int& p = state.parameters[state.parameterCount - 1];
        // Stops growing at four digits (999 can still become 9999), so a long run of digits cannot
        // overflow; FinishSequence clamps the result.
        if (p < 1000) p = p * 10 + (byte - '0');
      } else if (byte == ';') {
        // A leading semicolon counts as an empty first parameter: ESC [ ; 5 H gives row 0, column
        // 4.
        if (state.parameterCount == 0) state.parameterCount = 1;
        if (state.parameterCount < kMaxParameters) ++state.parameterCount;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        FinishSequence(byte);
        state.parse = ParseState::Text;
      } else if (byte < 0x20 || byte == 0x7F) {
        state.parse = ParseState::Text;  // a broken sequence ends here
      }
      return;
    case ParseState::Text:
      break;
  }

  if (state.pendingLead != 0) {
    const uint8_t lead = state.pendingLead;
    // Cleared before the second byte is judged, so the lead is used up either way. 82h then A0h
    // paints code 82A0h.
    state.pendingLead = 0;
    if (byte >= 0x40 && byte != 0x7F) {
      PutDouble(static_cast<uint16_t>((lead << 8) | byte));
      return;
    }
    // A lead byte without its second byte shows nothing; the byte that
    // interrupted it is handled on its own.
  }
  if (byte == 0x1B) {
    state.parse = ParseState::Escape;
  } else if (byte < 0x20 || byte == 0x7F) {
    WriteControl(byte);
  } else if (cp932::IsLeadByte(byte)) {
    state.pendingLead = byte;
  } else {
    PutSingle(byte);
  }
}

// Wraps at the right edge like the cursor does, but never scrolls: text that runs past the last
// row is cut off. Only the low four bits of the colour count.
void WriteAt(int column, int row, int colour, const char* text, size_t length) {
  const uint8_t ink = static_cast<uint8_t>(colour & 0x0F);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < length) {
    if (column >= kColumns) {
      column = 0;
      ++row;
    }
    if (row < 0 || row >= kRows || column < 0) return;
    const uint8_t byte = bytes[i];
    if (cp932::IsLeadByte(byte) && i + 1 < length) {
      if (column == kColumns - 1) {
        column = 0;
        ++row;
        if (row >= kRows) return;
      }
      PaintDouble(column, row, static_cast<uint16_t>((byte << 8) | bytes[i + 1]), ink);
      column += 2;
      i += 2;
    } else {
      // A lead byte that ends the text has no partner and is painted as a blank.
      PaintSingle(column, row, cp932::IsLeadByte(byte) ? ' ' : byte, ink);
      column += 1;
      i += 1;
    }
  }
}

void SetCursorVisible(bool visible) { state.cursorVisible = visible; }
bool CursorVisible() { return state.cursorVisible; }
int CursorColumn() { return state.column; }
int CursorRow() { return state.row; }
// Refers to the live string, which later writes extend or empty; copy it to keep it.
const std::string& TextSincePlaced() { return state.textSincePlaced; }

std::string RowText(int row) {
  std::string text;
  if (row < 0 || row >= kRows) return text;
  for (const uint16_t cell : state.cellText[row]) {
    if (cell == kRightHalf) continue;
    if (cell > 0xFF) {
      text.push_back(static_cast<char>(cell >> 8));
      text.push_back(static_cast<char>(cell & 0xFF));
    } else {
      text.push_back(cell == 0 ? ' ' : static_cast<char>(cell));
    }
  }
  // For a row of blanks the search returns npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint32_t TextVersion() { return state.textVersion; }

}  // namespace console_device
