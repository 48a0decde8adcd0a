// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu mechanism: a main menu of 25 entries, each a value, a command or
// the door to a sub-menu of up to 16 entries, drawn as console text and
// worked with the cursor keys. Values live in the entries themselves.

#include <cstddef>
#include <cstdint>

namespace menu {

enum class ItemKind : uint8_t {
  RealItem = 0,
  IntegerItem = 1,
  TextItem = 2,
  YesNoItem = 3,
  NameFormulaItem = 4,
  // Codes 5 and above show their label only and are never edited.
};

constexpr size_t kLabelSize = 21;
constexpr size_t kItemTextSize = 81;

struct MenuItem {
  char label[kLabelSize]{};
  ItemKind kind{ItemKind::IntegerItem};
  double realValue{0.0};
  double realMin{0.0};
  double realMax{0.0};
  int16_t intValue{0};
  int16_t intMin{0};
  int16_t intMax{0};
  char text[kItemTextSize]{};         // a TextItem's value; a NameFormulaItem's line as last edited
  char nameText[kItemTextSize]{};     // name part of a NameFormulaItem
  char formulaText[kItemTextSize]{};  // formula part of a NameFormulaItem
  bool yesNo{false};
  bool editable{false};
  bool edited{false};
  uint16_t valueColumn{0};  // the value's last cell is the entry's column plus this
  bool isCommand{false};
  bool closesSubmenu{false};
};

constexpr int kSubmenuItems = 16;

struct Submenu {
  uint16_t left{0};
  uint16_t top{0};
  uint16_t rowsPerColumn{0};
  uint16_t columnWidth{0};
  uint16_t lastIndex{0};
  MenuItem items[kSubmenuItems];
};

struct MenuSlot {
  MenuItem item;
  bool hasSubmenu{false};
  Submenu* submenu{nullptr};
};

struct MenuLayout {
  uint16_t left{0};
  uint16_t top{0};
  uint16_t rowsPerColumn{0};
  uint16_t columnWidth{0};
  uint16_t editRow{0};
};

// Where an entry is: the main menu, or the sub-menu of the main slot that
// is open.
enum class MenuPlace { Main, Submenu };

// An entry: main slot `slot`, or entry `subIndex` of the slot's sub-menu.
struct EntryRef {
  MenuPlace place{MenuPlace::Main};
  int slot{0};
  int subIndex{0};
};

// What the user asked of the picture on the screen, besides the menu's own
// keys: the mouse over the screen, and the keys that stand for it. The menu
// only says what was asked and where; the shell carries it out.
struct ViewRequest {
  enum class Kind : uint8_t {
    None,   // no request: a command entry was chosen
    Grab,   // the left button went down at (xPx, yPx), not over an entry or the edit row
    Drag,   // after a Grab, the pointer, the button held, is at (xPx, yPx)
    LetGo,  // after a Grab, the button came up at (xPx, yPx)
    Turn,   // Ctrl and an arrow key: turn the view `turnX` steps to the right, `turnZ` steps down
    Step,   // step the number of `entry` by `units` (the wheel over it, PgUp/PgDn on the current entry)
  };
  Kind kind{Kind::None};
  int xPx{0};
  int yPx{0};
  int turnX{0};
  int turnZ{0};
  EntryRef entry;
  int units{0};
};

// RunMenu's answer: the command entry chosen (its main index, and its
// sub-menu index, 0 for a main entry), or a request of the view.
struct MenuChoice {
  uint16_t mainIndex{0};
  uint16_t subIndex{0};
  ViewRequest view;
};

constexpr int kMainSlots = 25;

// Start-up: the 25 slots with placeholder entries, the default layout and
// colour. Ends the program when there is no memory for them.
void InitMenus();

// A sub-menu block for the slot, kept for the rest of the run.
void CreateSubmenu(int slotIndex);
// The slot's sub-menu back to its preset header (at left, top) and entries.
void ResetSubmenu(int slotIndex, uint16_t left, uint16_t top);

// Direct access to the entries for the definition screens.
MenuSlot& Slot(int slotIndex);
Submenu& SlotSubmenu(int slotIndex);  // the slot must have one

void SetItemText(char (&field)[kItemTextSize], const char* source);
void SetMenuLayout(uint16_t left, uint16_t top, uint16_t rowsPerColumn, uint16_t columnWidth, uint16_t editRow);
const MenuLayout& CurrentLayout();
void SetMenuColour(uint16_t colour);
uint16_t MenuColour();
// Which main entries exist: 0 to this index.
void SetLastMainIndex(int index);

// Makes the main entry current (the sub index becomes 0; the mode stays).
void SelectItem(int mainIndex);
// What DrawMenu paints: only the markers, every entry and the markers, or
// (over a picture drawn anew) the open sub-menu's entries and the markers.
enum class MenuPart { MarkersOnly, Whole, OpenSubmenu };
void DrawMenu(MenuPart part);
// Works the menu until a command entry is chosen or the user asks for
// something of the view (a ViewRequest, returned as soon as it comes).
MenuChoice RunMenu();
void ClearEditedMarks();

int CurrentMainIndex();
int CurrentSubIndex();
bool SubmenuOpen();

// The entry shown at the text cell: one of the open sub-menu (it lies over
// the main menu), else a main entry, its value included where it runs past
// the menu's column. False when the cell shows none.
bool EntryAt(int column, int row, EntryRef& entry);
MenuItem& Item(const EntryRef& entry);

// --- Rules of the menu, without side effects ---

struct Cell {
  int column{0};
  int row{0};
};
// Where entry `index` of a menu placed at (left, top) with R rows per column
// and columns W wide has its marker cell.
Cell EntryCell(int left, int top, int rowsPerColumn, int columnWidth, int index);

enum class Move { Up, Down, Left, Right };
// The index after a move; it stays where no move is possible.
int NavigateIndex(Move move, int index, int lastIndex, int rowsPerColumn);

// The text of a real value as the menu shows it (see menu.cpp).
constexpr size_t kRealTextSize = 32;
void FormatMenuReal(double value, char (&text)[kRealTextSize]);

}  // namespace menu
