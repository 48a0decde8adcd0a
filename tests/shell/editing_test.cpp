// SPDX-License-Identifier: GPL-3.0-or-later
// Editing values in the real program, seen on its screen.

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/screen_text.h"

namespace {

using test_support::ProgramRun;
using test_support::RunHeadless;

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

TEST(Editing, TheNameShowsInTheMenuAndAfterDrawInTheTitle) {
  const ProgramRun run = RunHeadless("edit_name", "{Enter}鞍形{Enter}" + Repeat("{Down}", 16) + "{Enter}");
  ASSERT_EQ(run.exitStatus, 0);
  // The drawing lies to the right of the texts.
  EXPECT_EQ(run.Row(3).rfind(" Name         鞍形 ", 0), 0u) << run.Text();  // ends at column 17
  EXPECT_EQ(run.Row(0).rfind(" Zerlin(QL R3) Ver1.3 '26-12-19 06:08  鞍形 ", 0), 0u);
}

TEST(Editing, TheFormulaIsEditedInPlace) {
  const ProgramRun typing = RunHeadless("edit_formula_typing", "{Up}{Enter}{Del}{Del}X");
  EXPECT_EQ(typing.Row(1), "数式  XSin(x)*Cos(y)^2") << typing.Text();
  EXPECT_EQ(screen_text::CellColour(typing.screen.data(), 7, 1), 10);  // the cursor on "S"

  const ProgramRun run = RunHeadless("edit_formula", "{Up}{Enter}{Del}{Del}X{Enter}");
  EXPECT_EQ(run.Row(1), "");
  EXPECT_EQ(run.Row(2), "*数式 XSin(x)*Cos(y)^2") << run.Text();
}

TEST(Editing, AnAxisRangeTakesANumberInItsLimits) {
  const ProgramRun asking = RunHeadless("edit_range_asking", "{Down}{Enter}{Down}{Enter}-1.5");
  EXPECT_EQ(asking.Row(1), "        low -1.5") << asking.Text();

  const ProgramRun run = RunHeadless("edit_range", "{Down}{Enter}{Down}{Enter}-1.5{Enter}");
  EXPECT_EQ(run.Cells(16, 15), "#        low    -1.50") << run.Text();

  // Out of its limits: the value stays.
  const ProgramRun refused = RunHeadless("edit_range_refused", "{Down}{Enter}{Down}{Enter}20000{Enter}");
  EXPECT_EQ(refused.Cells(16, 15), "#        low        0") << refused.Text();
}

TEST(Editing, AYesNoSwitchToggles) {
  const std::string toGrid = Repeat("{Down}", 19) + "{Enter}{Down}";
  const ProgramRun once = RunHeadless("edit_switch", toGrid + "{Enter}");
  EXPECT_EQ(once.Cells(21, 15), "#Scale 目盛数字    No") << once.Text();
  const ProgramRun twice = RunHeadless("edit_switch_twice", toGrid + "{Enter}{Enter}");
  EXPECT_EQ(twice.Cells(21, 15), "#Scale 目盛数字   Yes");
}

TEST(Editing, AParameterLineIsSplitIntoNameAndFormula) {
  const ProgramRun run = RunHeadless("edit_parameter", "{Down}{Down}{Enter}{Del}{Del}{Del}X*Y{Enter}"
                                                      "{Down}{Enter}{Left}{BS}{BS}{BS}Alpha:{Enter}");
  EXPECT_EQ(run.Row(5), " Para C0 X*Y") << run.Text();
  EXPECT_EQ(run.Row(6), "*     Alpha : 2.0");  // the colon starts the formula
}

TEST(Editing, RAndEEditTheCurrentMainEntry) {
  const ProgramRun run = RunHeadless("edit_r", "rab{Enter}E{Right}{Right}{BS}{Enter}");
  EXPECT_EQ(run.Row(3), "*Name            a") << run.Text();
}

// A value written over a longer one leaves nothing of the longer one on the
// screen, whatever its kind and wherever it stands.
TEST(Editing, AShorterValueLeavesNothingOfTheLongerOne) {
  const std::string toView = Repeat("{Down}", 18) + "{Enter}";
  struct Case {
    const char* name;
    std::string keys;
    int row;
    int fromColumn;
    std::string shown;
  };
  const Case cases[] = {
      {"origin", toView + "{Enter}60{Enter}", 20, 15, "#原点 X" + std::string(12, ' ') + "60 "},
      {"length", toView + Repeat("{Down}", 4) + "{Enter}45{Enter}", 24, 15,
       "#軸の長さ X" + std::string(8, ' ') + "45 "},
      {"range", "{Down}{Enter}{Enter}0{Enter}", 15, 15, "#X 範囲 high" + std::string(8, ' ') + "0 "},
      {"axis_name", "{Down}{Enter}{Down}{Down}{Down}{Enter}{Del}{Enter}", 18, 15, "#     名前" + std::string(12, ' ')},
      // The name is written from column 5 while it runs into the label, and
      // ends at column 17 when it is short; Draw shows it the same.
      {"name", "{Enter}Long name here{Enter}E" + Repeat("{Del}", 14) + "ab{Enter}" + Repeat("{Down}", 16) + "{Enter}",
       3, 0, " Name" + std::string(11, ' ') + "ab "},
      {"parameter", "{Down}{Down}{Enter}{Del}{Del}{Del}X*Y+Sin(X)*Cos(Y){Enter}{Enter}" + Repeat("{Del}", 17) + "1{Enter}",
       5, 0, "*Para C0 1" + std::string(20, ' ')},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunHeadless(std::string("shorter_") + c.name, c.keys);
    ASSERT_EQ(run.exitStatus, 0) << c.name;
    // Up to the cell after the longer value; the picture of the Draw lies
    // farther to the right.
    const std::string cells = run.Cells(c.row, c.fromColumn) + std::string(40, ' ');
    EXPECT_EQ(cells.substr(0, c.shown.size()), c.shown) << c.name << "\n" << run.Text();
  }
}

TEST(Editing, GridLinesShowRoundedAfterTheNextCommand) {
  // 11 grid lines, then Erase (which collects the definition).
  const std::string keys = Repeat("{Down}", 19) + "{Enter}{Enter}11{Enter}" + Repeat("{Down}", 4) +
                           "{Enter}{Up}{Up}{Enter}";
  const ProgramRun run = RunHeadless("edit_grid", keys + Repeat("{Down}", 2) + "{Enter}");
  EXPECT_EQ(run.Cells(20, 15), "#線数(10,20,40)    20") << run.Text();
}

}  // namespace
