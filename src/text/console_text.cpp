// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/console_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "text/fixed_text.h"
#include "screen/screen_size.h"
#include "platform/speaker.h"
#include "platform/video_bios.h"

namespace console_text {
namespace {

// The number the message code hands to Locate. It shows up on screen only in a bounds report, so
// it tells which caller gave a bad position.
constexpr int kLocateMessage = 25;
constexpr int kScreenColumns = screen::kColumns;
constexpr int kScreenRows = screen::kRows;

struct ConsoleTextState {
  int messageColumn{0};
  int messageRow{0};
  ShowAgainHandler showAgain{nullptr};
};
// Both setters write here: SetMessagePosition for the next ShowMessage, SetShowAgainHandler for
// every later EraseMessage. Until they are called, messages start at cell 0,0 and nothing is shown
// again.
ConsoleTextState state;

// Cells count from 0 here but from 1 in the escape sequence, and the row goes first: column 9, row
// 4 gives "ESC[5;10f".
std::string PlacementSequence(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "f";
}

// The diagnostic number is printed twice: column 85 with diagnostic 25 gives " 25!!Locate x Over
// 25-   85 ".
void ReportOver(char axis, int diagnostic, int value) {
  char report[64];
  std::snprintf(report, sizeof report, "%3d!!Locate %c Over%5d-%5d ", diagnostic, axis, diagnostic, value);
  WriteText(report);
}

// The cell where Locate puts the cursor for (column, row).
int CellAt(int column, int row) {
  // Column and row are replaced independently: on 80 columns, (85, 3) becomes (0, 3), cell 240.
  if (column < 0 || column >= kScreenColumns) column = 0;
  if (row < 0 || row >= kScreenRows) row = 0;
  return row * kScreenColumns + column;
}

// Blanks the cells of the run that `kept` does not hold, row by row;
// returns whether there were any.
bool BlankCellsOutside(const CellRun& run, const CellRun& kept) {
  // Clipped to the screen at both ends, so that Locate below is never asked for a row past
  // kScreenRows.
  const int end = run.end < kScreenRows * kScreenColumns ? run.end : kScreenRows * kScreenColumns;
  int cell = run.first < 0 ? 0 : run.first;
  bool blanked = false;
  while (cell < end) {
    // Holds guarantees that kept.end lies beyond `cell`, so this jump always moves the loop
    // forward.
    if (kept.Holds(cell)) {
      cell = kept.end;
      continue;
    }
    // One piece ends at the row's end at the latest. With 80 columns, a run of cells 70 to 169 and
    // kept cells 70 to 79, the loop skips to 80, blanks 80 to 159, then 160 to 169.
    int runEnd = (cell / kScreenColumns + 1) * kScreenColumns;
    if (runEnd > end) runEnd = end;
    // Stops short of kept cells further along the row; the next round jumps over them.
    if (kept.first > cell && kept.first < runEnd) runEnd = kept.first;
    Locate(kLocateMessage, cell % kScreenColumns, cell / kScreenColumns);
    WriteBlanks(runEnd - cell);
    blanked = true;
    cell = runEnd;
  }
  return blanked;
}

}  // namespace

void WriteText(const char* text, size_t size) {
  const size_t length = fixed_text::Length(text, size);
  for (size_t i = 0; i < length; ++i) dos::WriteChar(static_cast<uint8_t>(text[i]));
}

void WriteBlanks(int count) {
  static const char kBlanks[] =
      "                                                                                ";
  while (count > 0) {
    // 200 blanks go out as 80, 80 and 40. kBlanks must hold at least kScreenColumns blanks,
    // because `count` drops by the whole chunk whatever was written. Zero or a negative count
    // writes nothing.
    const int chunk = count < kScreenColumns ? count : kScreenColumns;
    WriteText(kBlanks, static_cast<size_t>(chunk));
    count -= chunk;
  }
}

void WriteVisibleChar(uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) {
    dos::WriteChar('^');
    // Flipping bit 40h turns 1Bh into "[", 00h into "@" and 7Fh into "?". Bytes from 80h up do not
    // come here and are written unchanged.
    dos::WriteChar(static_cast<uint8_t>(byte ^ 0x40));
  } else {
    dos::WriteChar(byte);
  }
}

void WriteVisible(const char* text, size_t size) {
  const size_t length = fixed_text::Length(text, size);
  for (size_t i = 0; i < length; ++i) WriteVisibleChar(static_cast<uint8_t>(text[i]));
}

void Locate(int diagnostic, int column, int row) {
  if (column < 0 || column >= bios::ScreenColumns()) {
    ReportOver('x', diagnostic, column);
    column = 0;
  }
  // The test is `>` here and `>=` for the column, because LastRowIndex is itself a valid row while
  // ScreenColumns is a count.
  if (row < 0 || row > bios::LastRowIndex()) {
    ReportOver('y', diagnostic, row);
    row = 0;
  }
  WriteText(PlacementSequence(column, row).c_str());
}

void GotoXY(int column, int row) {
  const std::string sequence = PlacementSequence(column, row);
  dos::WriteBytes(sequence.data(), sequence.size());
}

void ClearScreen() { dos::WriteBytes("\x1b[2J", 4); }

void ClearToEndOfLine() { dos::WriteBytes("\x1b[K", 3); }

void NewLine() { dos::WriteBytes("\r\n", 2); }

void HideCursor() { bios::SetCursorShape(0x2000); }

void WriteColoured(int column, int row, uint16_t attribute, const char* text, size_t size) {
  // Only the low byte of the attribute is passed on.
  bios::WriteString(column, row, static_cast<uint8_t>(attribute & 0xFF), text, fixed_text::Length(text, size));
}

void Beep() { speaker::Tone(speaker::kBeepFrequencyHz, speaker::kBeepDurationMs); }

void ShortBeep() {
  constexpr int kShortBeepDurationMs = 50;
  speaker::Tone(speaker::kBeepFrequencyHz, kShortBeepDurationMs);
}

void WaitForKey() {
  // An extended key is one key: its scan code goes with it. Any key goes on.
  dos::ReadAnswer(0x0D);
}

CellRun TextCells(int column, int row, const char* text, size_t length) {
  const int first = CellAt(column, row);
  int cell = first;
  for (size_t i = 0; i < length; ++i) {
    // A lead byte that ends the text has no second byte and counts as one cell.
    if (fixed_text::IsLeadByte(text[i]) && i + 1 < length) {
      // From column 79 of 80, the pair skips to the next row: cell 79 becomes 80, then 82. The
      // skipped cell still belongs to the run.
      if (cell % kScreenColumns == kScreenColumns - 1) ++cell;
      cell += 2;
      ++i;
    } else {
      ++cell;
    }
  }
  return CellRun{first, cell};
}

Message BeginMessage(int column, int row) {
  Locate(kLocateMessage, column, row);
  const int first = CellAt(column, row);
  return Message{CellRun{first, first}};
}

// The position is taken from the message's own end, not asked from the console, so nothing may
// move the cursor between BeginMessage and the last WriteMessage.
void WriteMessage(Message& message, const char* text, size_t size) {
  const size_t length = fixed_text::Length(text, size);
  const int at = message.cells.end;
  const CellRun written = TextCells(at % kScreenColumns, at / kScreenColumns, text, length);
  WriteText(text, length);
  // The end only grows. When the message has reached the screen's last cell, TextCells counts
  // further text from row 0, and that smaller end must not shorten the run to be erased.
  if (written.end > message.cells.end) message.cells.end = written.end;
}

void EraseMessage(const Message& message, int blanks) {
  const int first = message.cells.first;
  Locate(kLocateMessage, first % kScreenColumns, first / kScreenColumns);
  int blankedEnd = first;
  if (blanks == kRestOfRow) {
    ClearToEndOfLine();  // the cursor stays at the message's cell
    // The first cell of the next row: with 80 columns, a message from cell 250 is blanked up to
    // 320.
    blankedEnd = (first / kScreenColumns + 1) * kScreenColumns;
  } else {
    WriteBlanks(blanks);
    blankedEnd = first + blanks;
  }
  const int cursor = blanks == kRestOfRow ? first : blankedEnd;
  // What the message wrote past the blanks, on this row or the next ones.
  bool moved = BlankCellsOutside(message.cells, CellRun{first, blankedEnd});
  // The handler gets everything touched, blanks as well as text, since blanks beyond a short
  // message also wipe what lay there.
  const int end = blankedEnd > message.cells.end ? blankedEnd : message.cells.end;
  if (state.showAgain != nullptr && state.showAgain(CellRun{first, end})) moved = true;
  // The cursor is put back only if something moved it. GotoXY prints no bounds report, even when
  // the blanks ended past the last row.
  if (moved) GotoXY(cursor % kScreenColumns, cursor / kScreenColumns);
}

void SetShowAgainHandler(ShowAgainHandler handler) { state.showAgain = handler; }

void SetMessagePosition(int column, int row) {
  state.messageColumn = column;
  state.messageRow = row;
}

void ShowMessage(const char* text, size_t size) {
  Message message = BeginMessage(state.messageColumn, state.messageRow);
  WriteMessage(message, text, size);
  Beep();
  WaitForKey();
  EraseMessage(message, kRestOfRow);
}

void FormatTitleLine(char (&line)[kTitleLineSize + 1], const char* title, const char* suffix, size_t suffixSize,
                     const dos::Date& date, const dos::Time& time) {
  char stamp[32];
  // The remainders keep each non-negative field to two digits, so 2024 shows as 24.
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d %02d:%02d", date.year % 100, date.month % 100,
                date.day % 100, time.hour % 100, time.minute % 100);
  std::string whole = title;
  whole += "'";
  whole += stamp;
  whole += "  ";
  whole.append(suffix, fixed_text::Length(suffix, suffixSize));
  fixed_text::Copy(line, kTitleLineSize, whole.c_str(), whole.size());
  // The array is one byte longer than kTitleLineSize, so the NUL takes no room from the text.
  line[kTitleLineSize] = '\0';
}

void ShowTitleLine(const char* title, const char* suffix, size_t suffixSize) {
  ShowTitleLineAt(title, suffix, suffixSize, dos::GetDate(), dos::GetTime());
}

void ShowTitleLineAt(const char* title, const char* suffix, size_t suffixSize, const dos::Date& date,
                     const dos::Time& time) {
  char line[kTitleLineSize + 1];
  FormatTitleLine(line, title, suffix, suffixSize, date, time);
  // 27 is the title line's own diagnostic number, distinct from the messages' 25.
  Locate(27, 0, 0);
  WriteText(line);
}

}  // namespace console_text
