// SPDX-License-Identifier: GPL-3.0-or-later
// The live view, run as a user would: a drag, a wheel notch or a key of the
// view leaves exactly the screen that typing the same values into the menu
// and choosing Erase and Draw leaves; where it does nothing, the screen is
// the one without it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using test_support::ProgramRun;
using test_support::RunHeadless;

const std::string kExample = std::string(EXAMPLES_DIR) + "/example.fx";  // parameters A=2.0, B=A*X/10

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// From the start: the Name, then Draw; the marker stays on Draw.
const std::string kDraw = "{Enter}Zerlin{Enter}" + Repeat("{Down}", 16) + "{Enter}";

// From Draw: the two angles typed into "Misc その他", which is closed
// again, then Erase and Draw.
std::string TypedAngles(const std::string& angleX, const std::string& angleZ) {
  return "{Down}{Down}{Enter}{Down}{Down}{Enter}" + angleX + "{Enter}{Down}{Enter}" + angleZ + "{Enter}" +
         Repeat("{Down}", 4) + "{Enter}{Up}{Enter}{Up}{Enter}";
}

// From Draw: parameter line 1 (A) edited to this formula, then Erase and Draw.
std::string TypedParameter(const std::string& formula) {
  return Repeat("{Up}", 14) + "{Enter}{Del}{Del}{Del}" + formula + "{Enter}" + Repeat("{Down}", 15) +
         "{Enter}{Up}{Enter}";
}

// The pixel of parameter line 1 (row 5) and of the entries of "Misc" (from
// row 20, column 15; column 16 lies over the main menu's entries too).
constexpr const char* kParameterA = "60,88";
constexpr const char* kAngleX = "130,360";
constexpr const char* kAngleZ = "130,376";
constexpr const char* kAreaXHigh = "130,248";

struct Equivalence {
  const char* what;
  std::string live;   // what the user does with the mouse or the view's keys
  std::string typed;  // the same typed into the menu
  std::string file{};
  bool livePointer{false};  // the live run shows the program's pointer (-M)
};

// Each run's files are named after its test and case: the tests run side
// by side.
std::string RunName(const char* role, size_t index) {
  return std::string("live_view_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(index) + "_" + role;
}

void ExpectSameScreens(const std::vector<Equivalence>& cases) {
  for (size_t index = 0; index < cases.size(); ++index) {
    const Equivalence& c = cases[index];
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments;
    if (!c.file.empty()) arguments.push_back(c.file);
    std::vector<std::string> liveArguments = arguments;
    if (c.livePointer) liveArguments.push_back("-M");
    const ProgramRun live = RunHeadless(RunName("live", index), c.live, liveArguments);
    const ProgramRun typed = RunHeadless(RunName("typed", index), c.typed, arguments);
    ASSERT_EQ(live.exitStatus, 0) << live.standardError;
    ASSERT_EQ(typed.exitStatus, 0) << typed.standardError;
    ASSERT_EQ(live.screen.size(), 640u * 480u);
    EXPECT_TRUE(live.screen == typed.screen) << "live:\n" << live.Text() << "\ntyped:\n" << typed.Text();
  }
}

// Half a degree a pixel: to the right angleX goes down, downward angleZ up.
TEST(LiveView, ADragGivesTheScreenOfTheAnglesTypedAndDrawn) {
  ExpectSameScreens({
      {"to the right", kDraw + "{Drag:400,300,440,300}", kDraw + TypedAngles("-80", "60")},
      {"up and to the left", kDraw + "{Drag:400,300,370,281}", kDraw + TypedAngles("-45", "50.5")},
      {"two drags", kDraw + "{Drag:400,300,390,310}{Drag:300,400,300,380}", kDraw + TypedAngles("-55", "55")},
      {"with the program's pointer", kDraw + "{Drag:400,300,440,300}", kDraw + TypedAngles("-80", "60"), "", true},
  });
}

TEST(LiveView, TheMiscMenuShowsTheAnglesOfTheDrag) {
  const ProgramRun run = RunHeadless("live_view_misc", kDraw + "{Down}{Down}{Enter}{Drag:400,300,440,290}");
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.Cells(22, 15), " 角度   X 軸    -80.0") << run.Text();
  EXPECT_EQ(run.Cells(23, 15), "        Z 軸     55.0") << run.Text();
}

// A picture drawn again with a sub-menu open is drawn over the sub-menu's
// cells; the sub-menu is shown again over it, as it shows without a
// picture. Misc is opened from Draw or, with no picture, from Name.
TEST(LiveView, AnOpenSubmenuIsShownOverThePictureDrawnAgain) {
  struct Case {
    const char* what;
    std::string live;     // from Misc opened after Draw
    std::string noPicture;  // the same values from Misc opened at the start
  };
  // Origin Y stepped from 250 to 330 brings the picture down over the
  // values of the origin and the angles.
  const std::vector<Case> cases = {
      {"a drag, then origin Y", "{Drag:400,300,420,290}{Wheel:130,344,8,Shift}",
       "{Down}{Down}{Enter}-70{Enter}{Down}{Enter}55{Enter}{Up}{Up}{Up}{Wheel:130,344,8,Shift}"},
      {"origin Y, then the view's keys", "{Wheel:130,344,8,Shift}{Ctrl-Left}{Ctrl-Down}",
       "{Down}{Enter}330{Enter}{Down}{Enter}-55{Enter}{Down}{Enter}65{Enter}{Up}{Up}{Up}"},
  };
  for (size_t index = 0; index < cases.size(); ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.what);
    const ProgramRun live = RunHeadless(RunName("live", index), kDraw + "{Down}{Down}{Enter}" + c.live);
    const ProgramRun typed = RunHeadless(RunName("typed", index), Repeat("{Down}", 18) + "{Enter}" + c.noPicture);
    ASSERT_EQ(live.exitStatus, 0) << live.standardError;
    ASSERT_EQ(typed.exitStatus, 0) << typed.standardError;
    // The sub-menu's cells: its column 15 to the last cell of its values.
    for (int row = 20; row <= 27; ++row) {
      EXPECT_EQ(live.Cells(row, 15, 36), typed.Cells(row, 15, 36)) << "row " << row << "\n" << live.Text();
    }
  }
}

TEST(LiveView, ADragStopsAtTheLimitsOfTheAngles) {
  ExpectSameScreens({
      {"angleX at -90", kDraw + "{Drag:400,300,639,300}", kDraw + TypedAngles("-90", "60")},
      {"angleX at 90", kDraw + "{Drag:400,300,0,300}", kDraw + TypedAngles("90", "60")},
      {"angleZ at 90", kDraw + "{Drag:400,200,400,479}", kDraw + TypedAngles("-60", "90")},
      {"angleZ at 0", kDraw + "{Drag:400,479,400,40}", kDraw + TypedAngles("-60", "0")},
  });
}

TEST(LiveView, TheKeysOfTheViewAreSmallDragsAndWheelNotches) {
  ExpectSameScreens({
      {"Ctrl+Right, Ctrl+Down twice", kDraw + "{Ctrl-Right}{Ctrl-Down}{Ctrl-Down}", kDraw + TypedAngles("-65", "70")},
      {"Ctrl+Up at angleZ 0", kDraw + "{Drag:400,479,400,40}{Ctrl-Up}", kDraw + TypedAngles("-60", "0")},
      {"PgUp on A", kDraw + Repeat("{Up}", 14) + "{PgUp}" + Repeat("{Down}", 14),
       kDraw + TypedParameter("2.1"), kExample},
      {"Ctrl+PgDn on A", kDraw + Repeat("{Up}", 14) + "{Ctrl-PgDn}" + Repeat("{Down}", 14),
       kDraw + TypedParameter("1.0"), kExample},
  });
}

TEST(LiveView, TheWheelStepsAParameterOrANumberOfTheMenu) {
  // Misc and Area opened from Draw, stepped, and closed again. Closing a
  // sub-menu draws the menu again over the picture, so the typed runs open
  // and close it after their Draw too.
  const std::string openMisc = "{Down}{Down}{Enter}";
  const std::string closeMisc = Repeat("{Down}", 7) + "{Enter}{Up}{Up}";
  const std::string openArea = Repeat("{Up}", 15) + "{Enter}";
  const std::string closeArea = Repeat("{Down}", 12) + "{Enter}" + Repeat("{Down}", 15);
  ExpectSameScreens({
      {"A up", kDraw + "{Wheel:" + kParameterA + ",1}", kDraw + TypedParameter("2.1"), kExample},
      {"A down three notches", kDraw + "{Wheel:" + kParameterA + ",-3}", kDraw + TypedParameter("1.7"), kExample},
      {"A with Shift", kDraw + "{Wheel:" + kParameterA + ",1,Shift}", kDraw + TypedParameter("3.0"), kExample},
      {"the angles in Misc",
       kDraw + openMisc + "{Wheel:" + kAngleX + ",1}{Wheel:" + kAngleZ + ",-1,Shift}" + closeMisc,
       kDraw + TypedAngles("-59.9", "59") + openMisc + closeMisc},
      {"X high in Area", kDraw + openArea + "{Wheel:" + kAreaXHigh + ",10}" + closeArea,
       kDraw + openArea + "{Enter}2.9{Enter}" + closeArea + "{Down}{Enter}{Up}{Enter}" + openArea + closeArea},
  });
}

// Without a picture, over the menu, the title line or the edit row a drag
// does nothing; a wheel notch beside the entries or on an entry with no
// number to step neither.
TEST(LiveView, WhereThereIsNothingToTurnNothingChanges) {
  const std::string misc = Repeat("{Down}", 18) + "{Enter}";  // open, the angles in view
  const std::string kNoName = Repeat("{Up}", 16) + "{Enter}" + Repeat("{Del}", 6) + "{Enter}" + Repeat("{Down}", 16);
  ExpectSameScreens({
      {"no picture yet", misc + "{Drag:400,300,440,300}{Ctrl-Right}", misc},
      {"after Erase", kDraw + "{Down}{Enter}{Drag:400,300,440,300}{Up}", kDraw + "{Down}{Enter}{Up}"},
      {"pressed on the menu", kDraw + "{Drag:40,100,300,300}", kDraw},
      {"pressed on the title line and the edit row", kDraw + "{Drag:400,10,440,10}{Drag:400,20,300,400}", kDraw},
      {"the wheel beside the menu, on the formula, on Draw",
       kDraw + "{Wheel:400,300,1}{Wheel:60,40,1}{Wheel:20,312,1}", kDraw},
      {"the Name emptied since the Draw", kDraw + kNoName + "{Drag:400,300,440,300}{Ctrl-Up}", kDraw + kNoName},
      {"the grid lines are not stepped", Repeat("{Down}", 19) + "{Enter}{Wheel:130,328,1}",
       Repeat("{Down}", 19) + "{Enter}"},
  });
}

struct InProcessRun {
  std::vector<uint8_t> screen;
  int beeps{0};
};

// The whole program in this process, to count its beeps.
InProcessRun RunInProcess(const std::string& keys, const std::vector<std::string>& arguments = {}) {
  test_support::StartHeadless(keys, arguments);
  EXPECT_TRUE(test_support::RunUntilKeysUsedUp(shell::RunProgram));
  InProcessRun run;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) run.screen.push_back(static_cast<uint8_t>(graphics::ReadPixel(x, y)));
  }
  run.beeps = platform::BeepCount();
  return run;
}

TEST(LiveView, AFormulaParameterBeepsAndStaysAsItIs) {
  const InProcessRun before = RunInProcess(kDraw, {kExample});
  // B is A*X/10: one short beep for each notch, nothing else changes.
  const InProcessRun after = RunInProcess(kDraw + "{Wheel:60,104,1}{Wheel:60,104,-1,Shift}", {kExample});
  EXPECT_EQ(after.beeps, before.beeps + 2);
  EXPECT_TRUE(after.screen == before.screen);
  EXPECT_NE(test_support::ScreenRow(6).find("B A*X/10"), std::string::npos) << test_support::ScreenRow(6);
}

TEST(LiveView, RedrawsAreSilent) {
  const InProcessRun drawn = RunInProcess(kDraw, {kExample});
  const InProcessRun live =
      RunInProcess(kDraw + "{Drag:400,300,350,330}{Ctrl-Left}{Wheel:60,88,1}{PgDn}", {kExample});
  EXPECT_EQ(live.beeps, drawn.beeps);
  EXPECT_FALSE(live.screen == drawn.screen);
}

}  // namespace
