// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/console_text.h"
#include "text/fixed_text.h"
#include "platform/platform.h"
#include "support/in_process.h"

namespace {

using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;
using test_support::StartHeadless;

// Column 80 is one past the last. The report shows the first argument and the bad value, and the
// row asked for, 5, is still used.
TEST(Locate, ReportsAColumnOutsideTheScreenAndUsesColumnZero) {
  StartHeadless();
  console_text::Locate(7, 80, 5);
  console_text::WriteText("X");
  EXPECT_EQ(ScreenRow(0), "  7!!Locate x Over    7-   80");
  EXPECT_EQ(ScreenRow(5), "X");
}

TEST(Locate, ReportsARowBelowTheLastAndUsesRowZero) {
  StartHeadless();
  // The report appears where the cursor stood, so moving it to row 10 first keeps it apart from
  // the "Y" on row 0.
  console_text::GotoXY(0, 10);
  console_text::Locate(12, 3, 30);
  console_text::WriteText("Y");
  EXPECT_EQ(ScreenRow(10), " 12!!Locate y Over   12-   30");
  EXPECT_EQ(ScreenRow(0), "   Y");
}

TEST(TitleLine, StampAndCut) {
  char line[console_text::kTitleLineSize + 1];
  const dos::Date date{2026, 12, 19};
  const dos::Time time{6, 8, 0};
  console_text::FormatTitleLine(line, " Zerlin(QL R3) Ver1.3 ", "", 0, date, time);
  EXPECT_EQ(std::string(line), " Zerlin(QL R3) Ver1.3 '26-12-19 06:08  ");
  EXPECT_EQ(std::strlen(line), 39u);

  // The title takes 22 bytes, the stamp 15 and the blanks after it 2, which leaves 42 of the 81
  // for the name.
  const std::string longName(60, 'n');
  console_text::FormatTitleLine(line, " Zerlin(QL R3) Ver1.3 ", longName.c_str(), 60, date, time);
  EXPECT_EQ(std::strlen(line), 81u);

  // A double-byte character across the 81st byte is left out whole.
  const std::string kanji = std::string(41, 'n') + Sj("版");
  // 39 bytes and 41 letters make 80, so the two-byte character would need bytes 81 and 82.
  console_text::FormatTitleLine(line, " Zerlin(QL R3) Ver1.3 ", kanji.c_str(), kanji.size(), date, time);
  EXPECT_EQ(std::strlen(line), 80u);
}

TEST(TitleLine, IsWrittenOverRowZeroWithTheClock) {
  StartHeadless();
  console_text::ShowTitleLine(" Zerlin(QL R3) Ver1.3 ", Sj("曲面"));
  EXPECT_EQ(ScreenRow(0), " Zerlin(QL R3) Ver1.3 '26-12-19 06:08  曲面");
}

TEST(ShowMessage, WaitsForAKeyThenErasesItself) {
  StartHeadless();
  console_text::SetMessagePosition(5, 25);
  // With no keys scripted the call is still waiting when the keys run out, so the message is still
  // on the screen.
  EXPECT_TRUE(RunUntilKeysUsedUp([] { console_text::ShowMessage("hello"); }));
  EXPECT_EQ(ScreenRow(25), "     hello");
  EXPECT_EQ(platform::BeepCount(), 1);

  StartHeadless("{Down}q");
  console_text::SetMessagePosition(5, 25);
  // Here a key ends the wait and the call returns by itself, hence false and an erased row.
  EXPECT_FALSE(RunUntilKeysUsedUp([] { console_text::ShowMessage("hello"); }));
  EXPECT_EQ(ScreenRow(25), "");
  // The whole extended key was taken: the next key read is the next one typed.
  EXPECT_EQ(dos::ReadKey(), 'q');
}

// The cells a message handed on to be shown again, and the calls.
struct ShownAgain {
  console_text::CellRun cells;
  int calls{0};
};
ShownAgain shownAgain;

bool NoteShownAgain(const console_text::CellRun& cells) {
  shownAgain.cells = cells;
  ++shownAgain.calls;
  return false;
}

TEST(ShowMessage, ErasesEveryRowItReachedAndHandsOnWhatItErased) {
  struct Case {
    const char* what;
    std::string text;
    int lastCell;     // one past the last cell the message wrote
    const char* next;  // row 26 after it
  };
  const Case cases[] = {
      {"within its row", "hello", 25 * 80 + 10, "under"},
      {"past column 80", std::string(90, 'm'), 26 * 80 + 15, ""},
      // 74 bytes reach column 78; the double-byte character goes on at
      // column 0 of the next row.
      {"a double-byte character moved to the next row", std::string(74, 'a') + Sj("版") + "b", 26 * 80 + 3,
       "   er"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartHeadless("x");
    shownAgain = ShownAgain{};
    console_text::SetShowAgainHandler(NoteShownAgain);
    console_text::GotoXY(0, 26);
    console_text::WriteText("under");  // where a long message goes on
    console_text::SetMessagePosition(5, 25);
    EXPECT_FALSE(RunUntilKeysUsedUp([&] { console_text::ShowMessage(c.text.c_str()); }));
    console_text::SetShowAgainHandler(nullptr);
    EXPECT_EQ(ScreenRow(25), "");
    EXPECT_EQ(ScreenRow(26), c.next);
    EXPECT_EQ(shownAgain.calls, 1);
    // The rest of the first row, and what it wrote below.
    EXPECT_EQ(shownAgain.cells.first, 25 * 80 + 5);
    EXPECT_EQ(shownAgain.cells.end, c.lastCell > 26 * 80 ? c.lastCell : 26 * 80);
  }
}

bool DrawAtTheTop(const console_text::CellRun&) {
  console_text::GotoXY(0, 0);
  console_text::WriteText("drawn");
  return true;
}

// What is written after a message goes where its erasing left the cursor,
// also when what the message covered was drawn again elsewhere meanwhile.
TEST(EraseMessage, LeavesTheCursorWhereItsBlanksEnd) {
  struct Case {
    const char* what;
    int blanks;
    const char* row;
  };
  const Case cases[] = {
      {"the rest of the row", console_text::kRestOfRow, "     Z"},
      {"six blanks", 6, "           Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartHeadless();
    console_text::SetShowAgainHandler(DrawAtTheTop);
    console_text::Message message = console_text::BeginMessage(5, 25);
    console_text::WriteMessage(message, "hello");
    console_text::EraseMessage(message, c.blanks);
    console_text::WriteText("Z");
    console_text::SetShowAgainHandler(nullptr);
    EXPECT_EQ(ScreenRow(0), "drawn");
    EXPECT_EQ(ScreenRow(25), c.row);
  }
}

TEST(FixedText, CopyCutsOnACharacterBoundary) {
  char field[5];
  fixed_text::Copy(field, Sj("ab数式"));  // a b 2 2 bytes: 6 bytes into 5
  // The second double-byte character would need bytes 5 and 6, so the copy stops after 4.
  EXPECT_EQ(fixed_text::Length(field), 4u);
  EXPECT_EQ(std::string(field, 4), std::string(Sj("ab数")));
  fixed_text::Copy(field, "abcdefg");
  EXPECT_EQ(fixed_text::Length(field), 5u);  // fills the field, no NUL
}

}  // namespace
