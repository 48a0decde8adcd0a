// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "definition/definition.h"
#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "support/in_process.h"

namespace {

using definition::TheDefinition;
using menu::ItemKind;

// Drives the definition menu headless and checks what reaches the collected definition. SetUp
// starts the support code, builds the menus and then the definition screens, in that order,
// because the screens fill slots that must already exist. The tests write straight into the menu
// items in place of typed input, call CollectDefinition to carry them over, and compare
// TheDefinition() with what they expect. Menu and definition are reached through free functions
// and so are shared state, which SetUp sets up again before each test.
class DefinitionScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::StartHeadless();
    menu::InitMenus();
    definition::InitDefinitionScreens();
  }

  static menu::MenuItem& Sub(int slot, int item) { return menu::SlotSubmenu(slot).items[item]; }
};

// Length is given the size of the field, so the string is built from a counted length and not from
// a terminator found by std::string.
std::string Text(const char* text, size_t size) { return std::string(text, fixed_text::Length(text, size)); }

TEST_F(DefinitionScreens, StartUpGivesTheBuiltInDefinition) {
  const definition::Definition& d = TheDefinition();
  EXPECT_EQ(Text(d.name, sizeof d.name), "");
  EXPECT_TRUE(d.changed);
  EXPECT_EQ(Text(d.formula, sizeof d.formula), "2*Sin(x)*Cos(y)^2");
  // Each row is in the order high, low, tick, the same order as the menu entries of an axis.
  const double ranges[3][3] = {{2.8, 0.0, 1.0}, {4.0, -2.0, 1.0}, {2.2, -1.1, 1.0}};
  const char* labels[3] = {"Ｘ", "Ｙ", "Ｚ"};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_DOUBLE_EQ(d.axes[axis].high, ranges[axis][0]);
    EXPECT_DOUBLE_EQ(d.axes[axis].low, ranges[axis][1]);
    EXPECT_DOUBLE_EQ(d.axes[axis].tick, ranges[axis][2]);
    EXPECT_EQ(Text(d.axes[axis].label, sizeof d.axes[axis].label), Sj(labels[axis]));
  }
  EXPECT_EQ(d.view.originX, 300);
  EXPECT_EQ(d.view.originY, 250);
  EXPECT_DOUBLE_EQ(d.view.angleX, -60.0);
  EXPECT_DOUBLE_EQ(d.view.angleZ, 60.0);
  EXPECT_EQ(d.view.lengthX, 160);
  EXPECT_EQ(d.view.lengthY, 160);
  EXPECT_EQ(d.view.lengthZ, 300);
  EXPECT_EQ(d.view.gridLines, 10);
  EXPECT_TRUE(d.view.showScale);
  EXPECT_EQ(d.print.printerOffset, 5);
  EXPECT_TRUE(d.print.printerDouble);
  // Names go on through the character codes after '9', so entry 10 is "C:" and entry 13 is "C=".
  const char* names[14] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C:", "C;", "C<", "C="};
  for (int k = 0; k < 14; ++k) {
    EXPECT_EQ(Text(d.parameters[k].name, sizeof d.parameters[k].name), names[k]);
    EXPECT_EQ(Text(d.parameters[k].formula, sizeof d.parameters[k].formula), "2.0");
    // The start value is the index of the entry, not the result of its formula: entry 3 holds 3
    // although its formula is "2.0". Nothing in this test evaluates the formulas.
    EXPECT_DOUBLE_EQ(d.parameters[k].value, k);
  }
}

TEST_F(DefinitionScreens, SubmenuEntriesHaveTheirLimits) {
  struct Case {
    int slot;
    int item;
    ItemKind kind;
    // Doubles hold the limits of both kinds of entry; the integer limits used here are exact in a
    // double.
    double low;
    double high;
  };
  using definition::kSlotAxes;
  using definition::kSlotGridAndPrinter;
  using definition::kSlotView;
  // The axes sub-menu has four entries per axis: high, low, tick, label. Item 10 is therefore
  // 2*4+2, the Z tick, and like the X tick at item 2 it starts at 0 where the range ends start at
  // -10000.
  const Case cases[] = {
      {kSlotAxes, 0, ItemKind::RealItem, -10000, 10000},  {kSlotAxes, 1, ItemKind::RealItem, -10000, 10000},
      {kSlotAxes, 2, ItemKind::RealItem, 0, 10000},       {kSlotAxes, 10, ItemKind::RealItem, 0, 10000},
      {kSlotView, 0, ItemKind::IntegerItem, 60, 500},     {kSlotView, 1, ItemKind::IntegerItem, 60, 400},
      {kSlotView, 2, ItemKind::RealItem, -90, 90},        {kSlotView, 3, ItemKind::RealItem, 0, 90},
      {kSlotView, 4, ItemKind::IntegerItem, 40, 500},     {kSlotView, 5, ItemKind::IntegerItem, 40, 500},
      {kSlotView, 6, ItemKind::IntegerItem, 40, 800},     {kSlotGridAndPrinter, 0, ItemKind::IntegerItem, 10, 40},
      {kSlotGridAndPrinter, 2, ItemKind::IntegerItem, 0, 50},
  };
  for (const Case& c : cases) {
    const menu::MenuItem& item = Sub(c.slot, c.item);
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " item " << c.item);
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_TRUE(item.editable);
    // Real and integer entries keep their limits in separate fields, so the expected kind decides
    // which pair is compared.
    if (c.kind == ItemKind::RealItem) {
      EXPECT_DOUBLE_EQ(item.realMin, c.low);
      EXPECT_DOUBLE_EQ(item.realMax, c.high);
    } else {
      EXPECT_EQ(item.intMin, c.low);
      EXPECT_EQ(item.intMax, c.high);
    }
  }
  // Each sub-menu ends with a command that closes it.
  for (auto [slot, last] : {std::pair{kSlotAxes, 12}, {kSlotView, 7}, {kSlotGridAndPrinter, 4}}) {
    // lastIndex is an index, not a count. For the axes, 3*4 entries take 0 to 11 and the closing
    // command is 12.
    EXPECT_EQ(menu::SlotSubmenu(slot).lastIndex, last);
    EXPECT_TRUE(Sub(slot, last).isCommand && Sub(slot, last).closesSubmenu && !Sub(slot, last).editable);
  }
}

TEST_F(DefinitionScreens, GridLinesAreRoundedInTheMenuToo) {
  // Values go up to the next of 10, 20 and 40. The pairs sit on both sides of each step: 20 stays
  // 20, while 21 becomes 40.
  const std::pair<int, int> cases[] = {{10, 10}, {11, 20}, {15, 20}, {20, 20}, {21, 40}, {25, 40}, {40, 40}};
  for (auto [entered, rounded] : cases) {
    Sub(definition::kSlotGridAndPrinter, definition::kGridLines).intValue = static_cast<int16_t>(entered);
    definition::CollectDefinition();
    EXPECT_EQ(TheDefinition().view.gridLines, rounded) << entered;
    // CollectDefinition also writes the rounded number back into the menu item, so the menu shows
    // the value that is in use.
    EXPECT_EQ(Sub(definition::kSlotGridAndPrinter, definition::kGridLines).intValue, rounded) << entered;
  }
}

TEST_F(DefinitionScreens, OnlyFormulaXYRangesAndParametersMarkTheDefinitionChanged) {
  struct Case {
    const char* what;
    menu::MenuItem* item;
    bool changed;
  };
  using namespace definition;
  // The pointers lead to the live menu items, so setting the mark through them is what
  // CollectDefinition sees.
  const Case cases[] = {
      {"formula", &menu::Slot(kSlotFormula).item, true},
      {"name", &menu::Slot(kSlotName).item, false},
      {"X high", &Sub(kSlotAxes, 0), true},
      {"X low", &Sub(kSlotAxes, 1), true},
      {"X tick", &Sub(kSlotAxes, 2), false},
      {"X label", &Sub(kSlotAxes, 3), false},
      {"Y high", &Sub(kSlotAxes, 4), true},
      {"Y low", &Sub(kSlotAxes, 5), true},
      {"Z high", &Sub(kSlotAxes, 8), false},
      {"Z low", &Sub(kSlotAxes, 9), false},
      {"parameter 1", &menu::Slot(kSlotFirstParameter).item, true},
      {"parameter 14", &menu::Slot(kSlotFirstParameter + 13).item, true},
      {"origin X", &Sub(kSlotView, kViewOriginX), false},
      {"angle", &Sub(kSlotView, kViewAngleX), false},
      {"grid lines", &Sub(kSlotGridAndPrinter, kGridLines), false},
      {"printer x2", &Sub(kSlotGridAndPrinter, kGridPrinterDouble), false},
  };
  // Right after start-up the formula counts as edited.
  CollectDefinition();
  EXPECT_TRUE(TheDefinition().changed);
  for (const Case& c : cases) {
    // Only one mark may be set per case. Without this the mark of the formula, the first case,
    // would still be there and make every later case count as changed.
    menu::ClearEditedMarks();
    c.item->edited = true;
    CollectDefinition();
    EXPECT_EQ(TheDefinition().changed, c.changed) << c.what;
  }
  // With no mark at all the flag must drop to false, so it is worked out anew on each collect and
  // does not stick.
  menu::ClearEditedMarks();
  CollectDefinition();
  EXPECT_FALSE(TheDefinition().changed);
}

TEST_F(DefinitionScreens, InitRestoresEverythingButTheName) {
  using namespace definition;
  menu::SetItemText(menu::Slot(kSlotName).item.text, Sj("鞍形"));
  menu::SetItemText(menu::Slot(kSlotFormula).item.text, "X*Y");
  Sub(kSlotView, kViewOriginX).intValue = 123;
  fixed_text::Copy(menu::Slot(kSlotFirstParameter).item.nameText, "A");
  Sub(kSlotGridAndPrinter, kGridShowScale).yesNo = false;
  // With the marks cleared here, the changed flag expected at the end has to come from the rebuild
  // and not from the edits above.
  menu::ClearEditedMarks();
  // Keep spares only the text of the name entry; the formula, view, parameter name and scale
  // switch set above must all go back to their start values.
  BuildDefinitionMenu(definition::NameEntry::Keep);
  CollectDefinition();
  const Definition& d = TheDefinition();
  EXPECT_EQ(Text(d.name, sizeof d.name), Sj("鞍形"));
  EXPECT_EQ(Text(d.formula, sizeof d.formula), "2*Sin(x)*Cos(y)^2");
  EXPECT_EQ(d.view.originX, 300);
  EXPECT_EQ(Text(d.parameters[0].name, sizeof d.parameters[0].name), "C0");
  EXPECT_TRUE(d.view.showScale);
  EXPECT_TRUE(d.changed);
  // The entry that keeps its text must still have its label after the rebuild.
  EXPECT_EQ(Text(menu::Slot(kSlotName).item.label, menu::kLabelSize), "Name");
}

TEST_F(DefinitionScreens, NameIsCutToItsField) {
  // 70 characters are more than the definition's name field takes, so the collect has to cut them
  // to 45.
  const std::string longName(70, 'n');
  menu::SetItemText(menu::Slot(definition::kSlotName).item.text, longName.c_str());
  definition::CollectDefinition();
  EXPECT_EQ(fixed_text::Length(TheDefinition().name), 45u);
}

}  // namespace
