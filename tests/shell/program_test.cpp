// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, run headless with key scripts; the screen it leaves is
// read back as text.

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/screen_text.h"

namespace {

using test_support::ProgramRun;
using test_support::RunHeadless;
using test_support::RunWithArguments;

// The row holds a date and a time, so comparing it whole needs runs whose clock stands still. Only
// ASCII comes before the first run of blanks, which lets a later test cut the string by bytes
// without splitting a character.
const std::string kTitleRow = " Zerlin(QL R3) Ver1.3 '26-12-19 06:08    Varnholt V3 版";

// Counts in text cells, not pixels, column before row. The tests ask for column 0, where the "*"
// of the current entry stands.
int MarkerColour(const ProgramRun& run, int column, int row) {
  return screen_text::CellColour(run.screen.data(), column, row);
}

// An empty script leaves the opening screen. The other tests count from here: the marker starts on
// Name in row 3 and each step down is one row, so n steps reach row 3 + n. A leading "*" marks the
// current main entry, a blank the others.
TEST(Program, StartsWithTheTitleAndTheMainMenuOnName) {
  const ProgramRun run = RunHeadless("start", "");
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.Row(0), kTitleRow) << run.Text();
  EXPECT_EQ(run.Row(2), " 数式 2*Sin(x)*Cos(y)^2");
  EXPECT_EQ(run.Row(3), "*Name");
  EXPECT_EQ(MarkerColour(run, 0, 3), 10);
  EXPECT_EQ(run.Row(4), " Area X,Y,Z 軸");
  EXPECT_EQ(run.Row(5), " Para C0 2.0");
  EXPECT_EQ(run.Row(18), "      C= 2.0");
  EXPECT_EQ(run.Row(19), " Draw   図を描く");
  EXPECT_EQ(run.Row(22), " Grid & Prin");
  EXPECT_EQ(run.Row(25), " Initデータ初期化");
  EXPECT_EQ(run.Row(26), " Quit  終わり");
}

// Every row of the table is a program run of its own, so the five "axes" rows play the same keys
// again and look at different screen rows. Ctrl-X moves down as {Down} does: 18 of them lead from
// row 3 to row 21, 19 to row 22, "Grid & Prin".
TEST(Program, SubmenusShowTheirValues) {
  struct Case {
    const char* name;
    const char* keys;
    int row;
    const char* text;
  };
  const Case cases[] = {
      {"axes", "{Down}{Enter}", 15, "#X 範囲 high     2.80"},
      {"axes", "{Down}{Enter}", 16, "         low        0"},
      {"axes", "{Down}{Enter}", 18, "      名前         Ｘ"},
      {"axes", "{Down}{Enter}", 20, "         low    -2.00"},
      {"axes", "{Down}{Enter}", 27, " Quit  終わり"},
      {"view", "{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}"
               "{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Enter}",
       22, " 角度   X 軸    -60.0"},
      {"grid", "{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}"
               "{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Ctrl-X}{Enter}{Down}{Down}{Down}",
       23, "#Printer x2       Yes"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunHeadless(std::string("submenu_") + c.name, c.keys);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // Reads from column 15 on, where the submenu lies, so the main menu's text to its left stays
    // out of the comparison. Here the current entry is marked "#", not "*".
    EXPECT_EQ(run.Cells(c.row, 15), c.text) << c.name << "\n" << run.Text();
  }
}

// Enter on the submenu's last entry, Quit, closes it. Row 27 is below the main menu's last row, so
// it must be empty again, and row 15 must show the main menu's text. The final {Down} proves where
// the marker returned: one step below Area (row 4) is Para (row 5).
TEST(Program, ClosingASubmenuGoesBackToItsMainEntry) {
  const ProgramRun run = RunHeadless(
      "close_submenu", "{Down}{Enter}{Up}{Left}{Right}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}"
                       "{Down}{Down}{Down}{Enter}{Down}");
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.Row(27), "") << run.Text();
  EXPECT_EQ(run.Row(15), "      C: 2.0");
  EXPECT_EQ(run.Row(5), "*Para C0 2.0");
}

TEST(Program, DrawWithoutANameAsksForItFirst) {
  // Down to Draw (slot 17 is 16 steps below Name), Enter; the reminder waits
  // for a key.
  std::string toDraw;
  for (int i = 0; i < 16; ++i) toDraw += "{Down}";
  const ProgramRun waiting = RunHeadless("draw_no_name", toDraw + "{Enter}");
  ASSERT_EQ(waiting.exitStatus, 0);
  // The reminder is written over the Init row from column 5 on, which is why " Init" still stands
  // before it.
  EXPECT_EQ(waiting.Row(25), " Initまず Name をセットすること、Enter をタイプの後,変更出来る")
      << waiting.Text();

  // The space is the key the reminder waits for. Afterwards the marker is on Name, no longer on
  // Draw.
  const ProgramRun after = RunHeadless("draw_no_name_after", toDraw + "{Enter} ");
  ASSERT_EQ(after.exitStatus, 0);
  EXPECT_EQ(after.Row(25), " Initデータ初期化") << after.Text();  // erased, then the menu redrawn
  EXPECT_EQ(after.Row(3), "*Name");
  EXPECT_EQ(after.Row(19), " Draw   図を描く");
}

// After the reminder the marker is already on Name, so the next Enter opens its input without any
// move. Once "ab" is entered the marker is still there, and the same 16 steps lead to Draw again;
// three more go from row 19 to row 22.
TEST(Program, TheDrawAfterTheReminderKeepsEveryMenuEntry) {
  std::string toDraw;
  for (int i = 0; i < 16; ++i) toDraw += "{Down}";
  // The reminder, a key, the Name set, Draw, then down to "Grid & Prin".
  const ProgramRun run =
      RunHeadless("draw_after_reminder", toDraw + "{Enter} {Enter}ab{Enter}" + toDraw + "{Enter}{Down}{Down}{Down}");
  ASSERT_EQ(run.exitStatus, 0);
  // The picture lies to the right of the menu column.
  EXPECT_EQ(run.Row(22).rfind("*Grid & Prin", 0), 0u) << run.Text();
  EXPECT_EQ(run.Row(23).rfind(" Guide  案内", 0), 0u);
  EXPECT_EQ(run.Row(19).rfind(" Draw   図を描く", 0), 0u);
  EXPECT_EQ(run.Row(3).rfind(" Name           ab ", 0), 0u);
}

TEST(Program, GuideStaysUntilErase) {
  std::string toGuide;
  for (int i = 0; i < 20; ++i) toGuide += "{Down}";
  // Guide is at 3 + 20 = row 23. The two {Up} move the marker while the text is shown, which must
  // not remove it.
  const ProgramRun guide = RunHeadless("guide", toGuide + "{Enter}{Up}{Up}");
  ASSERT_EQ(guide.exitStatus, 0);
  EXPECT_EQ(guide.Cells(4, 23), " Zerlin(QL R3) Ver1.3") << guide.Text();
  EXPECT_EQ(guide.Cells(5, 23), " 起動：MORVAT <file_name> <-M> <-Ccc>");
  EXPECT_EQ(guide.Cells(20, 23), " Printer  x2 : Yes=x2/No=x1 指定");

  // Erase is three entries above Guide.
  const ProgramRun erased = RunHeadless("guide_erased", toGuide + "{Enter}{Up}{Up}{Up}{Enter}");
  ASSERT_EQ(erased.exitStatus, 0);
  EXPECT_EQ(erased.Row(4), " Area X,Y,Z 軸") << erased.Text();
  // The first 37 bytes end right after the clock's minutes; what followed them in the title is
  // gone after Erase.
  EXPECT_EQ(erased.Row(0), kTitleRow.substr(0, 37));
}

// 22 steps lead to Init in row 25. The marker ends on the formula in row 2, one row above where a
// fresh start puts it.
TEST(Program, InitSelectsTheFormula) {
  std::string toInit;
  for (int i = 0; i < 22; ++i) toInit += "{Down}";
  const ProgramRun run = RunHeadless("init", toInit + "{Enter}");
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.Row(2), "*数式 2*Sin(x)*Cos(y)^2") << run.Text();
  EXPECT_EQ(run.Row(25), " Initデータ初期化");
}

TEST(Program, QuitEndsTheRunNormally) {
  std::string toQuit;
  for (int i = 0; i < 23; ++i) toQuit += "{Down}";
  // Keys after Quit are never typed.
  const ProgramRun run = RunHeadless("quit", toQuit + "{Enter}{Up}{Up}");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.Row(26), "*Quit  終わり") << run.Text();
}

TEST(Program, MenuColourOption) {
  const ProgramRun red = RunHeadless("colour_12", "", {"-C12"});
  EXPECT_EQ(MarkerColour(red, 0, 3), 12);
  // A value that is not wholly a number leaves the default colour, 10.
  const ProgramRun ignored = RunHeadless("colour_bad", "", {"-C1x"});
  EXPECT_EQ(MarkerColour(ignored, 0, 3), 10);
  const ProgramRun wrapped = RunHeadless("colour_99", "", {"-C99"});
  // Only the low four bits count: 99 = 6 * 16 + 3 gives colour 3.
  EXPECT_EQ(MarkerColour(wrapped, 0, 3), 99 & 15);
}

TEST(Program, MouseDriverWithThreeButtonsIsRefused) {
  // The space answers "hit any key"; the run then ends with status 1 and the menu never appears.
  const ProgramRun run = RunHeadless("mouse_three", " ", {"-M", "--mouse-buttons", "3"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.Row(0), " Zerlin(QL R3) Ver1.3") << run.Text();
  EXPECT_EQ(run.Row(1), "  Mouse Type:     3  no mouse driver!    hit any key");

  // The option works in lower case too, and a count of 0 is shown as 32767.
  const ProgramRun none = RunHeadless("mouse_none", " ", {"-m", "--mouse-buttons", "0"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_EQ(none.Row(1), "  Mouse Type: 32767  no mouse driver!    hit any key");

  for (const char* buttons : {"2", "65535"}) {
    const ProgramRun accepted = RunHeadless(std::string("mouse_") + buttons, "", {"-M", "--mouse-buttons", buttons});
    EXPECT_EQ(accepted.exitStatus, 0) << buttons;
    EXPECT_EQ(accepted.Row(3), "*Name") << buttons;
  }
}

TEST(Program, WithoutADisplayTheModeCannotBeSet) {
  // With both display names empty and the x11 driver forced, no window can open even on a desktop.
  // An empty LC_ALL counts as unset, so it cannot override the UTF-8 LANG.
  const ProgramRun run = RunWithArguments("no_display", {}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11",
                                                             "LANG=C.UTF-8", "LC_ALL="});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.standardOutput.find("VideoMode 18 が使えない"), std::string::npos) << run.standardOutput;
  EXPECT_NE(run.standardError.find("--headless"), std::string::npos) << run.standardError;
}

TEST(Program, LongOptions) {
  EXPECT_EQ(RunWithArguments("help", {"--help"}).exitStatus, 0);
  EXPECT_NE(RunWithArguments("help", {"--help"}).standardOutput.find("--headless"), std::string::npos);
  EXPECT_EQ(RunWithArguments("version", {"--version"}).exitStatus, 0);
  const ProgramRun unknown = RunWithArguments("unknown", {"--fly"});
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_NE(unknown.standardError.find("--fly"), std::string::npos);
  const ProgramRun badKeys = RunWithArguments("bad_keys", {"--headless", "--keys", "{Nope}"});
  EXPECT_EQ(badKeys.exitStatus, 2);
  EXPECT_NE(badKeys.standardError.find("{Nope}"), std::string::npos);
  struct ClockCase {
    const char* clock;
    const char* refusal;  // null: taken
  };
  // A wrong form and a day that does not exist get different messages. 2100 is divisible by 100
  // but not by 400, so it has no 29 February; 2000 and 2024 have one.
  const ClockCase clocks[] = {
      {"yesterday", "--clock wants \"YYYY-MM-DD HH:MM\", not \"yesterday\""},
      {"2026-02-30 10:00", "--clock wants a day that exists, not \"2026-02-30 10:00\""},
      {"2026-04-31 10:00", "--clock wants a day that exists"},
      {"2100-02-29 10:00", "--clock wants a day that exists"},
      {"2024-02-29 10:00", nullptr},
      {"2000-02-29 23:59", nullptr},
  };
  for (const ClockCase& c : clocks) {
    SCOPED_TRACE(c.clock);
    const ProgramRun run = RunWithArguments("clock", {"--headless", "--clock", c.clock, "--keys", ""});
    EXPECT_EQ(run.exitStatus, c.refusal != nullptr ? 2 : 0) << run.standardError;
    if (c.refusal != nullptr) {
      // Searches for a part of the message, so a refusal in the table may stop before the quoted
      // value.
      EXPECT_NE(run.standardError.find(std::string("morvat: ") + c.refusal), std::string::npos) << run.standardError;
    }
  }
}

TEST(Program, ScreenshotsAtPointsOfTheScript) {
  const std::string shot = test_support::OutputPath("midway.png");
  // The {Down} after the shot shows that the script goes on: two steps from row 3 end on Para in
  // row 5.
  const ProgramRun run = RunHeadless("midway", "{Down}{Shot:" + shot + "}{Down}");
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.Row(5), "*Para C0 2.0");
  // Checks only that a picture was written, not what it shows.
  EXPECT_FALSE(test_support::ReadFile(shot).empty());
}

}  // namespace
