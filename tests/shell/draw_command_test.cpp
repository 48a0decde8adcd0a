// SPDX-License-Identifier: GPL-3.0-or-later
// The Draw command: which lines are drawn in which order, colour and
// direction, what the cache saves, E, and the summaries.

#include "shell/draw_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/definition.h"
#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "expr/expression_engine.h"
#include "expr/surface_grid.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "render/surface_lines.h"
#include "render/view_transform.h"
#include "shell/shell.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using definition::kSlotGridAndPrinter;
using definition::kSlotView;
using render::PlotCall;

struct DrawnLine {
  int colour;
  double fixed;   // y of an along-X line, x of an along-Y line
  bool upward;    // samples in increasing order
};

class DrawSurface : public ::testing::Test {
 protected:
  void Start(const std::string& keys = "") {
    test_support::StartHeadless(keys);
    menu::InitMenus();
    definition::InitDefinitionScreens();
    expr::InitExpressionEngine();
    expr::InitSurfaceGrid();
    console_text::SetMessagePosition(5, 25);
    menu::SetItemText(menu::Slot(definition::kSlotName).item.text, "test");
  }

  void SetView(int item, double value) {
    menu::MenuItem& entry = menu::SlotSubmenu(kSlotView).items[item];
    entry.realValue = value;
    entry.intValue = static_cast<int16_t>(value);
  }

  // Draws and splits the plotted samples into lines of 281.
  std::vector<DrawnLine> Draw(std::vector<DrawnLine>* alongY = nullptr) {
    definition::CollectDefinition();
    std::vector<PlotCall> calls;
    render::RecordPlotsInto(&calls);
    shell::DrawSurface();
    render::RecordPlotsInto(nullptr);
    std::vector<DrawnLine> alongX;
    for (size_t start = 0; start + 281 <= calls.size(); start += 281) {
      const PlotCall& first = calls[start];
      const PlotCall& second = calls[start + 1];
      const bool isAlongX = first.y == second.y;
      DrawnLine line{first.colour, isAlongX ? first.y : first.x,
                     isAlongX ? second.x > first.x : second.y > first.y};
      if (isAlongX) {
        alongX.push_back(line);
      } else if (alongY != nullptr) {
        alongY->push_back(line);
      }
    }
    return alongX;
  }
};

TEST_F(DrawSurface, DefaultOrderColoursAndDirections) {
  Start();
  std::vector<DrawnLine> alongY;
  const std::vector<DrawnLine> alongX = Draw(&alongY);
  const int xColours[] = {15, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
  const int yColours[] = {14, 15, 2, 3, 4, 5, 6, 7, 9, 10, 11};
  ASSERT_EQ(alongX.size(), 11u);
  ASSERT_EQ(alongY.size(), 11u);
  for (int n = 0; n < 11; ++n) {
    // Y from -2 to 4: line i at -2 + i * 0.15, every fourth line from 0 up.
    EXPECT_NEAR(alongX[n].fixed, -2.0 + 4 * n * 0.15, 1e-9) << n;
    EXPECT_EQ(alongX[n].colour, xColours[n]) << n;
    EXPECT_FALSE(alongX[n].upward) << n;  // from sample 280 down to 0
    // X from 0 to 2.8: lines from 40 down to 0.
    EXPECT_NEAR(alongY[n].fixed, 2.8 - 4 * n * 0.07, 1e-9) << n;
    EXPECT_EQ(alongY[n].colour, yColours[n]) << n;
    EXPECT_FALSE(alongY[n].upward) << n;  // angleX < 0
  }
  EXPECT_EQ(expr::SurfaceEvaluationCount(), 2u * 11 * 281);
}

// Each family starts with fresh horizons: on a flat surface the second
// family's lines cross the first's, where the old horizons would hide them.
TEST_F(DrawSurface, EachFamilyStartsWithFreshHorizons) {
  Start();
  menu::SetItemText(menu::Slot(definition::kSlotFormula).item.text, "0");
  Draw();
  // Line 20 of constant x (x = 1.4, the sixth drawn: colour 5) at sample 14
  // (y = -1.7), half-way between two lines of constant y.
  const render::ScreenPoint p = render::ProjectPoint(20 * (2.8 / 40), 14 * (6.0 / 280) - 2.0, 0.0);
  EXPECT_EQ(graphics::ReadPixel(p.x, p.y), 5);
}

TEST_F(DrawSurface, PositiveAndZeroAnglesChangeTheDirections) {
  Start();
  SetView(definition::kViewAngleX, 30);
  std::vector<DrawnLine> alongY;
  std::vector<DrawnLine> alongX = Draw(&alongY);
  EXPECT_NEAR(alongX.front().fixed, 4.0, 1e-9);  // from line 40 down
  EXPECT_TRUE(alongY.front().upward);

  SetView(definition::kViewAngleX, 0);
  alongY.clear();
  alongX = Draw(&alongY);
  EXPECT_NEAR(alongX.front().fixed, -2.0, 1e-9);  // from line 0 up
  EXPECT_TRUE(alongY.front().upward);
}

TEST_F(DrawSurface, TheCacheKeepsComputedLines) {
  Start();
  Draw();
  const uint64_t first = expr::SurfaceEvaluationCount();
  Draw();  // nothing changed: no sample computed
  EXPECT_EQ(expr::SurfaceEvaluationCount(), first);
  SetView(definition::kViewOriginX, 200);  // the view does not count
  Draw();
  EXPECT_EQ(expr::SurfaceEvaluationCount(), first);
  menu::SlotSubmenu(kSlotGridAndPrinter).items[definition::kGridLines].intValue = 40;
  Draw();  // the 30 missing lines of each family
  EXPECT_EQ(expr::SurfaceEvaluationCount(), first + 2u * 30 * 281);
  menu::MenuItem& formula = menu::Slot(definition::kSlotFormula).item;
  menu::SetItemText(formula.text, "X*Y");
  formula.edited = true;
  Draw();  // a new formula: everything again
  EXPECT_EQ(expr::SurfaceEvaluationCount(), first + 2u * 30 * 281 + 2u * 41 * 281);
}

// The cache holds lines of the definition they were computed from: a
// definition that differs in the formula, a parameter line or the X or Y
// range is computed again, also when no entry was marked edited (the marks
// were cleared by a Draw that failed, or the definition came another way);
// the rest of the definition only redraws.
TEST_F(DrawSurface, TheCacheComputesAnotherDefinitionAgainWithoutEditedMarks) {
  struct Case {
    const char* what;
    void (*change)();
    bool computed;
  };
  static const auto axis = [](int item) -> menu::MenuItem& { return menu::SlotSubmenu(definition::kSlotAxes).items[item]; };
  static const auto parameter = []() -> menu::MenuItem& { return menu::Slot(definition::kSlotFirstParameter).item; };
  constexpr int kY = definition::kAxisItemsPerAxis;
  constexpr int kZ = 2 * definition::kAxisItemsPerAxis;
  const Case cases[] = {
      {"X high", [] { axis(definition::kAxisHigh).realValue = 5.6; }, true},
      {"X low", [] { axis(definition::kAxisLow).realValue = -1; }, true},
      {"Y high", [] { axis(kY + definition::kAxisHigh).realValue = 5; }, true},
      {"Y low", [] { axis(kY + definition::kAxisLow).realValue = -3; }, true},
      {"the formula", [] { menu::SetItemText(menu::Slot(definition::kSlotFormula).item.text, "X*Y"); }, true},
      {"a parameter's formula", [] { fixed_text::Copy(parameter().formulaText, "3.0"); }, true},
      {"a parameter's name", [] { fixed_text::Copy(parameter().nameText, "K"); }, true},
      {"a parameter's start value", [] { parameter().realValue = 5; }, true},
      {"Z low", [] { axis(kZ + definition::kAxisLow).realValue = -2; }, false},
      {"X tick", [] { axis(definition::kAxisTick).realValue = 0.5; }, false},
      {"an angle", [] { menu::SlotSubmenu(kSlotView).items[definition::kViewAngleX].realValue = 30; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Draw();
    const uint64_t first = expr::SurfaceEvaluationCount();
    c.change();
    Draw();
    EXPECT_EQ(expr::SurfaceEvaluationCount() - first, c.computed ? 2u * 11 * 281 : 0u);
  }
}

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// A Draw that fails leaves what was edited before it to be computed by the
// next Draw: the same screen as without the failure, from the menu and from
// a live redraw.
TEST(DrawAfterAFailedDraw, DrawsTheSurfaceOfTheDefinitionShown) {
  // Name, Draw, "Area X,Y,Z 軸" opened, X high 5.6 typed, down to Z low.
  const std::string start = "{Enter}Zerlin{Enter}" + Repeat("{Down}", 16) + "{Enter}" + Repeat("{Up}", 15) +
                            "{Enter}{Enter}5.6{Enter}" + Repeat("{Down}", 9);
  // "Area" closed, Erase, Draw.
  const std::string end = "{Down}{Down}{Down}{Enter}" + Repeat("{Down}", 15) + "{Down}{Enter}{Up}{Enter}";
  struct Case {
    const char* what;
    std::string failing;  // Z low above Z high on the way
    std::string direct;
  };
  const Case cases[] = {
      {"Draw from the menu",
       start + "{Enter}3{Enter}{Down}{Down}{Down}{Enter}" + Repeat("{Down}", 15) + "{Enter}x" + Repeat("{Up}", 15) +
           "{Enter}" + Repeat("{Down}", 9) + "{Enter}-1.1{Enter}" + end,
       start + end},
      // A wheel notch on X high redraws the picture, which fails.
      {"a live redraw", start + "{Enter}3{Enter}{Wheel:130,248,1}x{Enter}-1.1{Enter}" + end,
       "{Enter}Zerlin{Enter}" + Repeat("{Down}", 16) + "{Enter}" + Repeat("{Up}", 15) + "{Enter}{Enter}5.61{Enter}" +
           Repeat("{Down}", 9) + end},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "draw_after_failed_draw_" + std::to_string(index++);
    const test_support::ProgramRun failing = test_support::RunHeadless(name + "_failing", c.failing);
    const test_support::ProgramRun direct = test_support::RunHeadless(name + "_direct", c.direct);
    ASSERT_EQ(failing.exitStatus, 0) << failing.standardError;
    ASSERT_EQ(direct.exitStatus, 0) << direct.standardError;
    ASSERT_EQ(direct.screen.size(), 640u * 480u);
    EXPECT_TRUE(failing.screen == direct.screen) << "failing:\n" << failing.Text() << "\ndirect:\n" << direct.Text();
  }
}

// An edit before a Draw that fails is still an edit for the next Draw: X
// high typed again as it was computes the surface again, as it does
// without the failure; so after a live redraw that fails.
TEST(DrawAfterAFailedDraw, TheEditsBeforeItAreComputedByTheNext) {
  // From Draw up to "Area X,Y,Z 軸" and back; in it from X high to Z low,
  // and from Z low to its closing entry.
  const std::string toArea = Repeat("{Up}", 15);
  const std::string toDraw = Repeat("{Down}", 15);
  const std::string toZLow = Repeat("{Down}", 9);
  const std::string close = "{Down}{Down}{Down}{Enter}";
  // With Z low 3 typed, on Z low.
  const std::string failures[] = {
      close + toDraw + "{Enter}x" + toArea + "{Enter}" + toZLow,
      "{Wheel:130,280,1}x",  // X tick stepped
  };
  for (const std::string& failure : failures) {
    SCOPED_TRACE(failure);
    test_support::StartHeadless("{Enter}Zerlin{Enter}" + toDraw + "{Down}{Enter}" + toArea +
                                "{Enter}{Enter}2.8{Enter}" + toZLow + "{Enter}3{Enter}" + failure +
                                "{Enter}-1.1{Enter}" + close + toDraw + "{Enter}");
    EXPECT_TRUE(test_support::RunUntilKeysUsedUp(shell::RunProgram));
    EXPECT_EQ(expr::SurfaceEvaluationCount(), 2 * (2u * 11 * 281));
  }
}

TEST_F(DrawSurface, EStopsTheFirstFamily) {
  Start("{Busy:e:3}");
  const int beepsBefore = platform::BeepCount();
  std::vector<DrawnLine> alongY;
  const std::vector<DrawnLine> alongX = Draw(&alongY);
  EXPECT_EQ(alongX.size(), 3u);
  EXPECT_TRUE(alongY.empty());
  EXPECT_EQ(platform::BeepCount() - beepsBefore, 1);  // the first Draw's beep; none for an upward stop
}

// E, e or Esc typed at a wait that comes at a point of the surface (a
// division by zero, a power that is not whole, the floating-point
// question) ends the family as E between lines does: the line being
// computed is not drawn, a first family ends the Draw, a second one goes on
// to the summary. Other keys only answer the wait.
TEST_F(DrawSurface, EOrEscAtAWaitOfAPointStopsTheFamily) {
  struct Case {
    const char* formula;
    std::string keys;
    size_t alongX;
    size_t alongY;
    int beeps;
    const char* parameterB{nullptr};  // the formula of a parameter named B
  };
  const std::string elevenNo(11, 'n');
  const Case cases[] = {
      // 1/X waits at x = 0, the first sample of every line along X.
      {"1/X", "E", 0, 0, 2},  // the Draw's beep, the message's; none for a stop of lines running upward
      {"1/X", "{Esc}", 0, 0, 2},
      {"1/X", "nE", 1, 0, 3},
      // Along Y only the last line, x = 0, waits; a stop there beeps and
      // the summary follows.
      {"1/X", elevenNo + "E", 11, 10, 15},
      {"X^0.5", "e", 0, 0, 2},
      {"ASin(2)*X", "E", 0, 0, 2},
      // In a parameter: no message that the parameter failed.
      {"B", "E", 0, 0, 2, "1/X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula + (" " + c.keys));
    Start(c.keys);
    menu::SetItemText(menu::Slot(definition::kSlotFormula).item.text, c.formula);
    if (c.parameterB != nullptr) {
      menu::MenuItem& parameter = menu::Slot(definition::kSlotFirstParameter + 1).item;
      fixed_text::Copy(parameter.nameText, "B");
      fixed_text::Copy(parameter.formulaText, c.parameterB);
    }
    const int beepsBefore = platform::BeepCount();
    std::vector<DrawnLine> alongY;
    const std::vector<DrawnLine> alongX = Draw(&alongY);  // returns without another key
    EXPECT_EQ(alongX.size(), c.alongX);
    EXPECT_EQ(alongY.size(), c.alongY);
    EXPECT_EQ(platform::BeepCount() - beepsBefore, c.beeps);
  }

  // Any other key answers the wait, and the next point waits again.
  Start("x");
  menu::SetItemText(menu::Slot(definition::kSlotFormula).item.text, "1/X");
  definition::CollectDefinition();
  EXPECT_TRUE(test_support::RunUntilKeysUsedUp([] { shell::DrawSurface(); }));
}

TEST_F(DrawSurface, SquareRootsOfNegativesAreSummedUpAfterEachFamily) {
  Start();
  menu::MenuItem& formula = menu::Slot(definition::kSlotFormula).item;
  menu::SetItemText(formula.text, "SQRT(X)");
  menu::SlotSubmenu(definition::kSlotAxes).items[definition::kAxisLow].realValue = -1;
  menu::SlotSubmenu(definition::kSlotAxes).items[definition::kAxisHigh].realValue = 1;
  definition::CollectDefinition();
  EXPECT_TRUE(test_support::RunUntilKeysUsedUp([] { shell::DrawSurface(); }));
  EXPECT_EQ(test_support::ScreenRow(25).substr(0, 5), "     ");
  EXPECT_NE(test_support::ScreenRow(25).find("負数の平方根があった"), std::string::npos);

  Start("ab");  // one key for each summary
  menu::SetItemText(menu::Slot(definition::kSlotFormula).item.text, "SQRT(X)");
  menu::SlotSubmenu(definition::kSlotAxes).items[definition::kAxisLow].realValue = -1;
  menu::SlotSubmenu(definition::kSlotAxes).items[definition::kAxisHigh].realValue = 1;
  definition::CollectDefinition();
  EXPECT_FALSE(test_support::RunUntilKeysUsedUp([] { shell::DrawSurface(); }));
  EXPECT_EQ(test_support::ScreenRow(25), "");
}

TEST(NextColour, SkipsBlackBlueAndDarkGrey) {
  int colour = 15;
  std::vector<int> seen;
  for (int i = 0; i < 14; ++i) seen.push_back(colour = shell::NextColour(colour));
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 2}));
  EXPECT_EQ(shell::NextColour(0), 2);
}

}  // namespace
