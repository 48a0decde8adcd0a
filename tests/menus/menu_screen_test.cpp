// SPDX-License-Identifier: GPL-3.0-or-later
// The menu drawn on the headless screen and worked with key scripts.

#include <gtest/gtest.h>

#include <string>

#include "text/console_text.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "support/in_process.h"

namespace {

using test_support::CellColourAt;
using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;
using test_support::StartHeadless;

// A main menu of three entries in one column at the top left, each a text
// entry labelled "Name" with valueColumn 17 (like the program's own), and a
// closing command in slot 2's sub-menu.
void MakeSmallMenu(const std::string& keys) {
  StartHeadless(keys);
  menu::InitMenus();
  menu::SetMenuLayout(0, 2, 25, 18, 1);
  // The index of the last entry, not a count: entries 0 to 2 stand in rows 2 to 4.
  menu::SetLastMainIndex(2);
  for (int i = 0; i < 3; ++i) {
    menu::MenuItem& item = menu::Slot(i).item;
    item = menu::MenuItem{};
    fixed_text::Copy(item.label, "Name");
    item.kind = menu::ItemKind::TextItem;
    item.valueColumn = 17;
  }
  // Slot 1 is the only main entry whose selection makes RunMenu return; selecting slot 2 opens its
  // sub-menu inside RunMenu.
  menu::Slot(1).item.isCommand = true;
  menu::MenuSlot& door = menu::Slot(2);
  door.hasSubmenu = true;
  menu::CreateSubmenu(2);
  menu::ResetSubmenu(2, 15, 20);
  // The fields are filled in after ResetSubmenu, so that the reset cannot undo them.
  menu::Submenu& submenu = menu::SlotSubmenu(2);
  submenu.rowsPerColumn = 5;
  submenu.columnWidth = 20;
  submenu.lastIndex = 1;
  submenu.items[0].kind = menu::ItemKind::YesNoItem;
  submenu.items[0].yesNo = true;
  fixed_text::Copy(submenu.items[0].label, "Switch");
  menu::MenuItem& closer = submenu.items[1];
  fixed_text::Copy(closer.label, "Quit");
  closer.kind = menu::ItemKind::TextItem;
  closer.isCommand = true;
  // Selecting this entry closes the sub-menu while RunMenu keeps running, although it is marked as
  // a command.
  closer.closesSubmenu = true;
}

TEST(MenuDrawing, MainTextIsRightAlignedUnlessItRunsIntoTheLabel) {
  MakeSmallMenu("");
  menu::SetItemText(menu::Slot(0).item.text, "abc");
  // Twelve characters ending at column 17 would start at column 6; the row expected below has them
  // start at column 5, so it tells the two placements apart.
  menu::SetItemText(menu::Slot(1).item.text, "twelve bytes");
  menu::DrawMenu(menu::MenuPart::Whole);
  EXPECT_EQ(ScreenRow(2), "*Name          abc");  // "abc" ends at column 17
  EXPECT_EQ(ScreenRow(3), " Nametwelve bytes");   // written from column 5, after the label
  EXPECT_EQ(CellColourAt(0, 2), 10);              // the marker in the menu colour
}

TEST(MenuDrawing, YesNoAndLabelOnlyEntries) {
  MakeSmallMenu("");
  menu::MenuItem& yes = menu::Slot(0).item;
  yes.kind = menu::ItemKind::YesNoItem;
  yes.valueColumn = 20;
  yes.yesNo = true;
  menu::MenuItem& other = menu::Slot(1).item;
  // A kind given as a bare number: the label is still drawn, but the text set on the next line
  // must not appear.
  other.kind = static_cast<menu::ItemKind>(7);
  menu::SetItemText(other.text, "hidden");
  // The left edge moves to 15, which shows that value columns count from it: 15 + 20 = 35 is where
  // "Yes" ends. The labels start at column 16, after the marker's cell.
  menu::SetMenuLayout(15, 2, 25, 18, 1);
  menu::DrawMenu(menu::MenuPart::Whole);
  const std::string row = ScreenRow(2);
  EXPECT_EQ(row.substr(33), "Yes");  // columns 33 to 35
  EXPECT_EQ(ScreenRow(3), std::string(16, ' ') + "Name");
}

TEST(MenuKeys, OpeningASubmenuMarksItsFirstEntryAndClosingErasesIt) {
  MakeSmallMenu("{Down}{Down}{Enter}");
  menu::DrawMenu(menu::MenuPart::Whole);
  // Cells just past the sub-menu's width + 2 must survive its closing.
  console_text::Locate(0, 15 + 22, 20);
  console_text::WriteText("KEEP");
  // True means that the script ran out while RunMenu was still waiting for a key; false would mean
  // that RunMenu had returned by itself.
  EXPECT_TRUE(RunUntilKeysUsedUp([] { menu::RunMenu(); }));
  EXPECT_TRUE(menu::SubmenuOpen());
  EXPECT_EQ(menu::CurrentSubIndex(), 0);
  EXPECT_EQ(ScreenRow(20).substr(15, 7), "#Switch");
  EXPECT_EQ(CellColourAt(15, 20), 10);
  EXPECT_EQ(CellColourAt(0, 4), 10);  // the main entry keeps its "*"
  EXPECT_EQ(ScreenRow(4).substr(0, 5), "*Name");

  // The second run goes on from the state the first one left: the sub-menu is open with its marker
  // on entry 0, so one step down reaches "Quit".
  test_support::TypeMoreKeys("{Down}{Enter}");
  EXPECT_TRUE(RunUntilKeysUsedUp([] { menu::RunMenu(); }));
  EXPECT_FALSE(menu::SubmenuOpen());
  EXPECT_EQ(menu::CurrentMainIndex(), 2);
  // The 37 blanks are the sub-menu's left edge, 15, plus the 20 + 2 columns that closing erases.
  EXPECT_EQ(ScreenRow(20), std::string(37, ' ') + "KEEP");
  EXPECT_EQ(ScreenRow(21), "");
}

TEST(MenuKeys, ArrowsAndControlKeysMoveOneMarker) {
  // The marker goes 0, 1, 2, 1, 0, stays at 0 for the second Up and for Right and Left, as there
  // is only one column, and ends on 1.
  MakeSmallMenu("{Down}{Ctrl-X}{Ctrl-E}{Up}{Up}{Right}{Left}{Down}");
  menu::DrawMenu(menu::MenuPart::Whole);
  EXPECT_TRUE(RunUntilKeysUsedUp([] { menu::RunMenu(); }));
  EXPECT_EQ(menu::CurrentMainIndex(), 1);
  EXPECT_EQ(ScreenRow(2).substr(0, 1), " ");
  EXPECT_EQ(ScreenRow(3).substr(0, 1), "*");
  EXPECT_EQ(ScreenRow(4).substr(0, 1), " ");
}

TEST(MenuKeys, SelectingACommandReturnsItsIndex) {
  for (const char* select : {"{Enter}", "{Ctrl-Z}", "{Hex:1E}", "{Hex:0A}"}) {
    // The menu is built anew for each key, so that every round starts with the marker on entry 0
    // and a script of its own.
    MakeSmallMenu(std::string("{Down}") + select);
    menu::DrawMenu(menu::MenuPart::Whole);
    menu::MenuChoice choice;
    EXPECT_FALSE(RunUntilKeysUsedUp([&] { choice = menu::RunMenu(); })) << select;
    EXPECT_EQ(choice.mainIndex, 1) << select;
    EXPECT_EQ(choice.subIndex, 0) << select;
  }
}

TEST(MenuKeys, ExtendedKeysOtherThanArrowsDoNothing) {
  // The marker is put on the command entry first: if one of the keys after it were taken as a
  // selection, RunMenu would return and the check for a used-up script would fail.
  MakeSmallMenu("{Down}{Del}{Hex:00}{Hex:3B}x");
  menu::DrawMenu(menu::MenuPart::Whole);
  EXPECT_TRUE(RunUntilKeysUsedUp([] { menu::RunMenu(); }));
  EXPECT_EQ(menu::CurrentMainIndex(), 1);
}

// The sub-menu opened at column 10 of row 3, over the main entries 1 and 2
// (rows 3 and 4); a message, once answered, leaves the screen as it was.
TEST(MenuDrawing, WhatAMessageErasedOfTheEntriesIsShownAgain) {
  struct Case {
    const char* what;
    int column;
    int row;
    const char* text;
  };
  // The screen is 80 columns wide, so the twenty characters of the second message split: ten in
  // columns 70 to 79 of row 2, ten in columns 0 to 9 of row 3, just short of the sub-menu.
  const Case cases[] = {
      {"over a main entry and the sub-menu's entry in its row", 5, 3, "hello"},
      {"from the end of row 2 into the main entry below", 70, 2, "0123456789abcdefghij"},
      {"over the sub-menu only", 18, 3, "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSmallMenu("{Down}{Down}{Enter}");
    menu::SetItemText(menu::Slot(0).item.text, "abc");
    menu::SetItemText(menu::Slot(1).item.text, "twelve bytes");
    // Moved before the script opens it, so that it is drawn over the main entries from the start.
    menu::SlotSubmenu(2).left = 10;
    menu::SlotSubmenu(2).top = 3;
    menu::DrawMenu(menu::MenuPart::Whole);
    EXPECT_TRUE(RunUntilKeysUsedUp([] { menu::RunMenu(); }));
    const std::string before = test_support::WholeScreen();
    // The menu has used up its script, so the message needs a key of its own. ShowMessage then
    // returns, which is why the run below is expected to be false.
    test_support::TypeMoreKeys("x");
    console_text::SetMessagePosition(c.column, c.row);
    EXPECT_FALSE(RunUntilKeysUsedUp([&] { console_text::ShowMessage(c.text); }));
    EXPECT_EQ(test_support::WholeScreen(), before);
    EXPECT_EQ(CellColourAt(10, 3), 10);  // the sub-menu's "#"
  }
}

TEST(ClearEditedMarks, ClearsMainSlotsAndEverySubmenuEntry) {
  MakeSmallMenu("");
  menu::Slot(0).item.edited = true;
  // Slot 24 and sub-menu entry 15 lie beyond the last indexes set for this menu, 2 and 1: the
  // marks must go from entries not in use as well.
  menu::Slot(24).item.edited = true;
  menu::SlotSubmenu(2).items[15].edited = true;
  menu::ClearEditedMarks();
  EXPECT_FALSE(menu::Slot(0).item.edited);
  EXPECT_FALSE(menu::Slot(24).item.edited);
  EXPECT_FALSE(menu::SlotSubmenu(2).items[15].edited);
}

}  // namespace
