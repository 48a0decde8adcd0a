// SPDX-License-Identifier: GPL-3.0-or-later
// What the menu loop and the messages leave on the screen: a step of the
// menu that changes nothing leaves every pixel as it was, picture included,
// and a message or question, once answered, leaves nothing of itself and
// shows again the entries it covered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using test_support::ProgramRun;
using test_support::RunHeadless;

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// From the start (marker on Name): the formula replaced, the marker back on
// Name.
std::string Formula(const std::string& formula) {
  return "{Up}{Enter}" + Repeat("{Del}", 20) + formula + "{Enter}{Down}";
}

// From Name: a Name, and the marker on Draw.
const std::string kNameToDraw = "{Enter}w{Enter}" + Repeat("{Down}", 16);

// Each run's files are named after its test and case: the tests run side
// by side.
std::string RunName(const char* role, size_t index) {
  return std::string("leftovers_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(index) + "_" + role;
}

// The built-in frame reaches into the edit row (row 1): a step that cleared
// that row would take pixels of the picture with it.
TEST(MenuLoop, AStepThatChangesNothingLeavesThePictureAlone) {
  const std::string draw = kNameToDraw + "{Enter}";
  struct Case {
    const char* what;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"a key the menu does not use", "x"},
      {"the marker moved away and back", "{Down}{Up}"},
      {"the wheel beside the entries", "{Wheel:400,300,1}"},
      {"a press on the menu", "{Drag:40,100,300,300}"},
  };
  const ProgramRun drawn = RunHeadless(RunName("drawn", 0), draw);
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.standardError;
  for (size_t index = 0; index < cases.size(); ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.what);
    const ProgramRun run = RunHeadless(RunName("then", index), draw + c.keys);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(run.screen == drawn.screen) << "after:\n" << run.Text() << "\ndrawn:\n" << drawn.Text();
  }
}

TEST(MenuLoop, AnEditedValueLeavesNothingOnTheEditRow) {
  // The label, a blank and 70 bytes reach column 74.
  const ProgramRun run = RunHeadless(RunName("name", 0), "{Enter}" + std::string(70, 'n') + "{Enter}");
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.Row(1), "") << run.Text();
}

// Each case's screen after the message or question and its answer, against
// the screen before it, on the rows of the main menu's lower entries and of
// a sub-menu's last ones, where the messages stand; the picture lies above
// them.
TEST(Messages, LeaveTheMenuAsTheyFoundIt) {
  struct Case {
    const char* what;
    std::string before;
    std::string message;  // the keys that bring the message, and its answer
  };
  const std::string openArea = "{Enter}" + Repeat("{Up}", 15) + "{Enter}";
  const std::vector<Case> cases = {
      // " RPN 変換エラー、..." runs past column 80 into row 26.
      {"a formula that does not convert", Formula("Sin(X") + kNameToDraw, "{Enter}x"},
      // "0 で割ろうとした" on row 22; E stops the drawing.
      {"a division by zero", Formula("1/X") + kNameToDraw, "{Enter}E"},
      {"the floating-point question", Formula("ASin(2)*X") + kNameToDraw, "{Enter}E"},
      // A notch with Shift takes X low from 0 to 10: "X 軸設定ミス" over the
      // sub-menu, in the picture drawn again.
      {"an axis range refused in a redraw with Area open", kNameToDraw + openArea, "{Wheel:130,264,1,Shift}x"},
  };
  for (size_t index = 0; index < cases.size(); ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.what);
    const ProgramRun before = RunHeadless(RunName("before", index), c.before);
    const ProgramRun after = RunHeadless(RunName("after", index), c.before + c.message);
    ASSERT_EQ(before.exitStatus, 0) << before.standardError;
    ASSERT_EQ(after.exitStatus, 0) << after.standardError;
    for (int row = 22; row <= 27; ++row) {
      EXPECT_EQ(after.Row(row), before.Row(row)) << "row " << row << "\nafter:\n" << after.Text();
    }
  }
}

}  // namespace
