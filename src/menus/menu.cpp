// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/menu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "text/console_text.h"
#include "menus/edit_item.h"
#include "text/fixed_text.h"
#include "platform/dos.h"
#include "platform/mouse.h"
#include "screen/screen_size.h"

namespace menu {
namespace {

using console_text::Locate;
using console_text::WriteBlanks;
using console_text::WriteText;

// Diagnostic numbers of the Locate calls, so a bounds report tells which
// step of the menu went wrong.
enum Diagnostic : int {
  kLocateMarker = 2,
  kLocateEntry = 3,
  kLocateLabel = 4,
  kLocateValue = 5,
  kLocateSubmenuErase = 6,
  kLocateLeftover = 7,
};

constexpr int kScreenColumns = screen::kColumns;
constexpr int kScreenRows = screen::kRows;

using console_text::CellRun;

enum class Mode { Main, Submenu };

struct SubmenuGeometry {
  int rowsPerColumn{0};
  int columnWidth{0};
  int lastIndex{0};
};

struct MenuState {
  MenuSlot* slots{nullptr};
  int lastMainIndex{kMainSlots - 1};
  MenuLayout layout{25, 1, 10, 20, 15};
  uint16_t colour{10};
  Mode mode{Mode::Main};
  int mainIndex{0};
  int subIndex{0};
  SubmenuGeometry geometry;
  // Where each entry's value was last written, so a shorter value can clear
  // what is left of the longer one.
  CellRun mainValues[kMainSlots];
  CellRun submenuValues[kMainSlots][kSubmenuItems];
  // The left button went down outside the entries: its motions and its
  // release are requests of the view.
  bool pointerGrabbed{false};
  // The entries are on the screen: a whole menu was drawn.
  bool shown{false};
};
MenuState state;

// Ends the program with exit code 1, so code behind an allocation can use the pointer without
// another check.
[[noreturn]] void OutOfMemory(const char* prefix) {
  WriteText(prefix);
  WriteText(Sj("メモリを確保出来ない"));
  console_text::NewLine();
  dos::Exit(1);
}

Cell MainCell(int index) {
  return EntryCell(state.layout.left, state.layout.top, state.layout.rowsPerColumn, state.layout.columnWidth,
                   index);
}

// Null unless sub-menu mode is on and the marked slot has a sub-menu, which lets callers choose
// between main menu and sub-menu with one test.
Submenu* OpenSubmenu() {
  if (state.mode != Mode::Submenu) return nullptr;
  MenuSlot& slot = state.slots[state.mainIndex];
  // The flag decides, not the pointer: after InitMenus runs again a slot can still own a block
  // while its flag is off.
  return slot.hasSubmenu ? slot.submenu : nullptr;
}

Cell SubCell(const Submenu& submenu, int index) {
  return EntryCell(submenu.left, submenu.top, submenu.rowsPerColumn, submenu.columnWidth, index);
}

// Finds the markers through the current indices, so it has to run before an index or the mode
// changes, or the old marker would stay on the screen.
void EraseMarkers() {
  const Cell main = MainCell(state.mainIndex);
  Locate(kLocateMarker, main.column, main.row);
  WriteText(" ");
  if (const Submenu* submenu = OpenSubmenu()) {
    const Cell sub = SubCell(*submenu, state.subIndex);
    Locate(kLocateMarker, sub.column, sub.row);
    WriteText(" ");
  }
}

// With a sub-menu open both markers show, the star at its slot and the # at the entry inside it.
void DrawMarkers() {
  const Cell main = MainCell(state.mainIndex);
  console_text::WriteColoured(main.column, main.row, state.colour, "*");
  if (const Submenu* submenu = OpenSubmenu()) {
    const Cell sub = SubCell(*submenu, state.subIndex);
    console_text::WriteColoured(sub.column, sub.row, state.colour, "#");
  }
}

// The text of an entry's value and the cell it starts at.
struct ValueText {
  int column{0};
  int row{0};
  // Double size, because a parameter line joins its name and its formula here with a blank between
  // them.
  char text[2 * kItemTextSize]{};
  size_t length{0};
};

// Right-aligns the value: with last column 20 and length 3 it starts in column 18 and fills 18 to
// 20.
void EndAt(ValueText& value, int lastColumn) { value.column = lastColumn - static_cast<int>(value.length) + 1; }

ValueText PlaceValue(const MenuItem& item, Cell cell, MenuPlace place) {
  // valueColumn counts from the entry's marker cell and names the cell of a right-aligned value's
  // last character: marker cell 25 and valueColumn 20 end it in column 45.
  const int valueEnd = cell.column + item.valueColumn;
  const int labelLength = static_cast<int>(fixed_text::Length(item.label));
  ValueText value;
  value.row = cell.row;
  switch (item.kind) {
    case ItemKind::RealItem: {
      char text[kRealTextSize];
      FormatMenuReal(item.realValue, text);
      fixed_text::Copy(value.text, text);
      value.length = fixed_text::Length(value.text);
      EndAt(value, valueEnd);
      break;
    }
    case ItemKind::IntegerItem:
      std::snprintf(value.text, sizeof value.text, "%d", item.intValue);
      value.length = std::strlen(value.text);
      EndAt(value, valueEnd);
      break;
    case ItemKind::TextItem: {
      value.length = fixed_text::Length(item.text);
      std::memcpy(value.text, item.text, value.length);
      // A main entry's text that leaves too little room starts right behind the label and runs on
      // to the right. With a label of 6 and valueColumn 20, a text of 13 gives 6 + 13 + 1 = 20 and
      // does so, while one of 12 is right-aligned. In a sub-menu texts are right-aligned whatever
      // their length.
      if (place == MenuPlace::Main && labelLength + static_cast<int>(value.length) + 1 >= item.valueColumn) {
        value.column = cell.column + labelLength + 1;
      } else {
        EndAt(value, valueEnd);
      }
      break;
    }
    case ItemKind::YesNoItem:
      // " No" has a leading blank so that both words take three cells and one fully overwrites the
      // other.
      fixed_text::Copy(value.text, item.yesNo ? "Yes" : " No");
      value.length = 3;
      value.column = valueEnd - 2;
      break;
    case ItemKind::NameFormulaItem: {
      const size_t nameLength = fixed_text::Length(item.nameText);
      const size_t formulaLength = fixed_text::Length(item.formulaText);
      std::memcpy(value.text, item.nameText, nameLength);
      value.text[nameLength] = ' ';
      std::memcpy(value.text + nameLength + 1, item.formulaText, formulaLength);
      value.length = nameLength + 1 + formulaLength;
      // A parameter line is read on from its label, so it starts right behind it and ignores
      // valueColumn.
      value.column = cell.column + labelLength + 1;
      break;
    }
    default:
      break;  // label only
  }
  return value;
}

// The cells a value covers once written, where the console puts it.
CellRun CellsOf(const ValueText& value) {
  if (value.length == 0) return CellRun{};
  return console_text::TextCells(value.column, value.row, value.text, value.length);
}

// Blanks the cells of `old` that none of the runs in `kept` will cover.
void ClearLeftovers(const CellRun& old, const CellRun* kept, int keptCount) {
  // Both ends are clipped to the screen, as a value near the bottom can run past the last row.
  const int end = old.end < kScreenRows * kScreenColumns ? old.end : kScreenRows * kScreenColumns;
  int cell = old.first < 0 ? 0 : old.first;
  while (cell < end) {
    bool covered = false;
    for (int k = 0; k < keptCount; ++k) covered = covered || kept[k].Holds(cell);
    if (covered) {
      ++cell;
      continue;
    }
    // A run of blanks, never past the end of a row.
    int runEnd = cell + 1;
    // Neighbouring cells are collected and blanked with one write. For an old run of 100 to 109
    // and a kept one of 100 to 104, five blanks go to row 1, column 25.
    while (runEnd < end && runEnd % kScreenColumns != 0) {
      bool next = false;
      for (int k = 0; k < keptCount; ++k) next = next || kept[k].Holds(runEnd);
      if (next) break;
      ++runEnd;
    }
    Locate(kLocateLeftover, cell % kScreenColumns, cell / kScreenColumns);
    WriteBlanks(runEnd - cell);
    cell = runEnd;
  }
}

// One entry at its cell (the cursor stands there): blanks, label and value.
// What is left of the value written there before is blanked first.
void DrawEntry(const MenuItem& item, Cell cell, int columnWidth, MenuPlace place, CellRun& lastValue) {
  // One cell less than the column's width, so the blanks stop short of the next column's marker
  // cell.
  WriteBlanks(columnWidth - 1);
  const ValueText value = PlaceValue(item, cell, place);
  const int labelLength = static_cast<int>(fixed_text::Length(item.label));
  const int rowStart = cell.row * kScreenColumns;
  // These cells hold current content or get it below: the blanks just written, the label and the
  // new value. Excluding them limits the clearing to what the old value covered elsewhere.
  const CellRun kept[] = {
      CellRun{rowStart + cell.column, rowStart + cell.column + columnWidth - 1},
      CellRun{rowStart + cell.column + 1, rowStart + cell.column + 1 + labelLength},
      CellsOf(value),
  };
  ClearLeftovers(lastValue, kept, 3);
  // Replaced only after the old run has been used for clearing; the next drawing compares against
  // this one.
  lastValue = kept[2];
  // The label goes first so that the value wins where they share cells. Slot 0 as set by InitMenus
  // has the label "---0---" and valueColumn 7, and its 0.123 covers the last five characters,
  // which leaves "--0.123".
  Locate(kLocateLabel, cell.column + 1, cell.row);
  WriteText(item.label, sizeof item.label);
  if (value.length > 0) {
    Locate(kLocateValue, value.column, value.row);
    WriteText(value.text, value.length);
  }
}

// The cells an entry's drawing covers: the blanks and the label from its
// cell, and its value.
struct EntryCells {
  CellRun box;
  CellRun value;
  bool Meets(const CellRun& cells) const { return box.Meets(cells) || value.Meets(cells); }
  bool Meets(const EntryCells& other) const { return Meets(other.box) || Meets(other.value); }
};

EntryCells CellsOfEntry(const MenuItem& item, Cell cell, int columnWidth, const CellRun& value) {
  const int labelEnd = cell.column + 1 + static_cast<int>(fixed_text::Length(item.label));
  const int boxEnd = cell.column + columnWidth - 1 > labelEnd ? cell.column + columnWidth - 1 : labelEnd;
  const int rowStart = cell.row * kScreenColumns;
  return EntryCells{CellRun{rowStart + cell.column, rowStart + boxEnd}, value};
}

// The entries a message erased, drawn again as they were: the main
// entries in the erased cells, then the open sub-menu's entries there or
// under a main entry drawn again (the sub-menu lies over the main menu),
// then the markers.
bool ShowEntriesIn(const CellRun& erased) {
  if (!state.shown || state.slots == nullptr) return false;
  EntryCells drawnMain[kMainSlots];
  int drawnCount = 0;
  for (int i = 0; i <= state.lastMainIndex; ++i) {
    const MenuItem& item = state.slots[i].item;
    const Cell cell = MainCell(i);
    const EntryCells cells = CellsOfEntry(item, cell, state.layout.columnWidth, state.mainValues[i]);
    if (!cells.Meets(erased)) continue;
    Locate(kLocateEntry, cell.column, cell.row);
    DrawEntry(item, cell, state.layout.columnWidth, MenuPlace::Main, state.mainValues[i]);
    drawnMain[drawnCount++] = cells;
  }
  bool drawn = drawnCount > 0;
  if (const Submenu* submenu = OpenSubmenu()) {
    CellRun* values = state.submenuValues[state.mainIndex];
    for (int i = 0; i <= submenu->lastIndex; ++i) {
      const MenuItem& item = submenu->items[i];
      const Cell cell = SubCell(*submenu, i);
      const EntryCells cells = CellsOfEntry(item, cell, submenu->columnWidth, values[i]);
      bool covered = cells.Meets(erased);
      for (int k = 0; k < drawnCount && !covered; ++k) covered = cells.Meets(drawnMain[k]);
      if (!covered) continue;
      Locate(kLocateEntry, cell.column, cell.row);
      DrawEntry(item, cell, submenu->columnWidth, MenuPlace::Submenu, values[i]);
      drawn = true;
    }
  }
  if (drawn) DrawMarkers();
  return drawn;
}

void DrawSubmenuEntries(const Submenu& submenu) {
  for (int i = 0; i <= submenu.lastIndex; ++i) {
    const Cell cell = SubCell(submenu, i);
    Locate(kLocateEntry, cell.column, cell.row);
    DrawEntry(submenu.items[i], cell, submenu.columnWidth, MenuPlace::Submenu,
              state.submenuValues[state.mainIndex][i]);
  }
}

void Navigate(Move move) {
  EraseMarkers();
  // With a sub-menu open the move belongs to it and the marked slot stays the same.
  if (Submenu* submenu = OpenSubmenu()) {
    state.subIndex = NavigateIndex(move, state.subIndex, submenu->lastIndex, submenu->rowsPerColumn);
  } else {
    state.mainIndex = NavigateIndex(move, state.mainIndex, state.lastMainIndex, state.layout.rowsPerColumn);
  }
  DrawMenu(menu::MenuPart::MarkersOnly);
  DrawMarkers();
}

void CloseSubmenu(const Submenu& submenu) {
  // The mode changes first because DrawMenu would otherwise find the sub-menu open and paint it
  // again. The block is passed in, so its cells can still be worked out below.
  state.mode = Mode::Main;
  state.subIndex = 0;
  CellRun* values = state.submenuValues[state.mainIndex];
  for (int i = 0; i <= submenu.lastIndex; ++i) {
    const Cell cell = SubCell(submenu, i);
    Locate(kLocateSubmenuErase, cell.column, cell.row);
    WriteBlanks(submenu.columnWidth + 2);
    // A value inside the erased cells is gone from the screen.
    const int first = cell.row * kScreenColumns + cell.column;
    // A value that reaches beyond the erased cells keeps its run, so that the next drawing of this
    // entry can still clear the rest of it.
    if (values[i].first >= first && values[i].end <= first + submenu.columnWidth + 2) values[i] = CellRun{};
  }
  // The blanks may have hit main entries lying under the sub-menu, so all of them are drawn again.
  DrawMenu(menu::MenuPart::Whole);
}

void Edit(MenuItem& item, MenuPlace place) {
  EditItem(item, place);
  if (place == MenuPlace::Submenu) DrawMarkers();
  // A new value can be shorter or start elsewhere than the old one, which only the full drawing
  // clears up.
  DrawMenu(menu::MenuPart::Whole);
}

// Idle: no key was pending. None: a key that does nothing.
enum class KeyStep { Idle, None, Up, Down, Left, Right, Select, Edit, View };

// The keys of the view, which the menu's own keys leave free: Ctrl with an
// arrow key turns the picture, PgUp and PgDn (with Ctrl ten times as far)
// step the number of the current entry.
bool ViewKey(uint8_t scanCode, ViewRequest& request) {
  struct Key {
    uint8_t scanCode;
    ViewRequest::Kind kind;
    int turnX, turnZ, units;
  };
  static constexpr Key kKeys[] = {
      {0x73, ViewRequest::Kind::Turn, -1, 0, 0},  // Ctrl+Left
      {0x74, ViewRequest::Kind::Turn, 1, 0, 0},   // Ctrl+Right
      {0x8D, ViewRequest::Kind::Turn, 0, -1, 0},  // Ctrl+Up
      {0x91, ViewRequest::Kind::Turn, 0, 1, 0},   // Ctrl+Down
      {0x49, ViewRequest::Kind::Step, 0, 0, 1},   // PgUp
      {0x51, ViewRequest::Kind::Step, 0, 0, -1},  // PgDn
      {0x84, ViewRequest::Kind::Step, 0, 0, 10},  // Ctrl+PgUp
      {0x76, ViewRequest::Kind::Step, 0, 0, -10}, // Ctrl+PgDn
  };
  for (const Key& key : kKeys) {
    if (key.scanCode != scanCode) continue;
    request = ViewRequest{};
    request.kind = key.kind;
    request.turnX = key.turnX;
    request.turnZ = key.turnZ;
    request.units = key.units;
    // The marked entry is filled in for turns as well as for steps, and it is the sub-menu's entry
    // when one is open.
    if (OpenSubmenu() != nullptr) {
      request.entry = EntryRef{MenuPlace::Submenu, state.mainIndex, state.subIndex};
    } else {
      request.entry = EntryRef{MenuPlace::Main, state.mainIndex, 0};
    }
    return true;
  }
  return false;
}

// Reads a key if one is pending; the menu loop never waits for one.
KeyStep ReadMenuKey(ViewRequest& request) {
  if (!dos::KeyAvailable(dos::KeyCheck::Idle)) return KeyStep::Idle;
  const uint8_t key = dos::ReadKey();
  if (key == 0x00) {
    if (!dos::KeyAvailable(dos::KeyCheck::Pending)) return KeyStep::None;
    const uint8_t scanCode = dos::ReadKey();
    switch (scanCode) {
      case 0x48: return KeyStep::Up;
      case 0x50: return KeyStep::Down;
      case 0x4B: return KeyStep::Left;
      case 0x4D: return KeyStep::Right;
      default: return ViewKey(scanCode, request) ? KeyStep::View : KeyStep::None;
    }
  }
  switch (key) {
    case 0x05: return KeyStep::Up;
    case 0x18: return KeyStep::Down;
    case 0x13: return KeyStep::Left;
    case 0x04: return KeyStep::Right;
    case 0x0D:
    case 0x0A:
    case 0x1A:
    case 0x1E:
      // A key typed right behind the selection is thrown away.
      if (dos::KeyAvailable(dos::KeyCheck::Pending)) dos::ReadKey();
      return KeyStep::Select;
    case 'R':
    case 'r':
    case 'E':
    case 'e':
      return KeyStep::Edit;
    default:
      return KeyStep::None;
  }
}

// What the mouse did, as a request: a press outside the entries and the
// edit row grabs the picture, and only a grab's motions and release are
// passed on; the wheel steps the entry it is over.
bool TakeMouseRequest(ViewRequest& request) {
  mouse::Action action;
  // `continue` in the switch goes on to the next queued action, so ignored actions do not hold up
  // those behind them. At most one request leaves per call; the rest of the queue waits for the
  // next one.
  while (mouse::TakeAction(action)) {
    const int column = action.xPx / screen::kCellWidthPx;
    const int row = action.yPx / screen::kCellHeightPx;
    request = ViewRequest{};
    request.xPx = action.xPx;
    request.yPx = action.yPx;
    EntryRef entry;
    switch (action.kind) {
      case mouse::Action::Kind::Press:
        // Decided afresh at each press. After a press on an entry or on the edit row the flag is
        // false, and the motions and the release that follow are skipped.
        state.pointerGrabbed = row != state.layout.editRow && !EntryAt(column, row, entry);
        if (!state.pointerGrabbed) continue;
        request.kind = ViewRequest::Kind::Grab;
        return true;
      case mouse::Action::Kind::Drag:
        if (!state.pointerGrabbed) continue;
        request.kind = ViewRequest::Kind::Drag;
        return true;
      case mouse::Action::Kind::Release:
        if (!state.pointerGrabbed) continue;
        state.pointerGrabbed = false;
        request.kind = ViewRequest::Kind::LetGo;
        return true;
      case mouse::Action::Kind::Wheel:
        // EntryAt also fills in `entry`, so the step goes to the entry under the pointer, which
        // need not be the marked one.
        if (action.wheelSteps == 0 || !EntryAt(column, row, entry)) continue;
        request.kind = ViewRequest::Kind::Step;
        request.entry = entry;
        // Shift makes the wheel ten times as fast: 2 steps become 20 units.
        request.units = action.wheelSteps * (action.shift ? 10 : 1);
        return true;
    }
  }
  return false;
}

}  // namespace

void InitMenus() {
  // The slots and sub-menu blocks live for the whole run; a second start
  // (tests) reuses them.
  MenuSlot* slots = state.slots;
  state = MenuState{};
  // What a message erases of the entries, the menu shows again.
  console_text::SetShowAgainHandler(ShowEntriesIn);
  state.slots = slots != nullptr ? slots : new (std::nothrow) MenuSlot[kMainSlots];
  if (state.slots == nullptr) OutOfMemory("");
  for (int k = 0; k < kMainSlots; ++k) {
    state.slots[k].hasSubmenu = false;
    MenuItem& item = state.slots[k].item;
    item = MenuItem{};
    fixed_text::Copy(item.label, "234");
    item.kind = ItemKind::IntegerItem;
    item.intValue = static_cast<int16_t>(k);
    item.intMin = 1;
    item.intMax = 32767;
    item.realValue = k;
    item.realMin = 0.0;
    item.realMax = 1.0E100;
    item.valueColumn = 20;
  }
  MenuItem& first = state.slots[0].item;
  fixed_text::Copy(first.label, "---0---");
  first.kind = ItemKind::RealItem;
  first.realValue = 0.123;
  first.valueColumn = 7;
}

// Gives the slot its memory but does not turn the sub-menu on: until hasSubmenu is set as well,
// OpenSubmenu ignores it. A second call for the same slot leaves the block and its entries as they
// are.
void CreateSubmenu(int slotIndex) {
  if (state.slots[slotIndex].submenu != nullptr) return;
  Submenu* submenu = new (std::nothrow) Submenu;
  if (submenu == nullptr) {
    char number[8];
    // The slot number is written before the message, so the user can see which sub-menu failed.
    std::snprintf(number, sizeof number, "%3d", slotIndex);
    WriteText(number);
    OutOfMemory(" ");
  }
  state.slots[slotIndex].submenu = submenu;
}

// CreateSubmenu must have run for this slot, because the block is used without a null check.
void ResetSubmenu(int slotIndex, uint16_t left, uint16_t top) {
  Submenu& submenu = SlotSubmenu(slotIndex);
  submenu.left = left;
  submenu.top = top;
  submenu.rowsPerColumn = 3;
  submenu.columnWidth = 20;
  submenu.lastIndex = 10;
  // Entries beyond lastIndex are reset too, so a caller that raises lastIndex finds defaults
  // there.
  for (MenuItem& item : submenu.items) {
    item = MenuItem{};
    fixed_text::Copy(item.label, "---");
    item.kind = ItemKind::IntegerItem;
    item.realValue = 12.3;
    item.realMin = 0.1;
    item.realMax = 1000.0;
    item.intValue = 0;
    item.intMin = 0;
    item.intMax = 1000;
    item.valueColumn = 20;
  }
}

MenuSlot& Slot(int slotIndex) { return state.slots[slotIndex]; }
// Neither accessor checks its index, and this one also needs a block made by CreateSubmenu.
Submenu& SlotSubmenu(int slotIndex) { return *state.slots[slotIndex].submenu; }

void SetItemText(char (&field)[kItemTextSize], const char* source) { fixed_text::Copy(field, source); }

void SetMenuLayout(uint16_t left, uint16_t top, uint16_t rowsPerColumn, uint16_t columnWidth, uint16_t editRow) {
  state.layout = MenuLayout{left, top, rowsPerColumn, columnWidth, editRow};
}

const MenuLayout& CurrentLayout() { return state.layout; }
void SetMenuColour(uint16_t colour) { state.colour = colour; }
uint16_t MenuColour() { return state.colour; }
// The index is inclusive and must stay below kMainSlots, since drawing reads the slots and
// mainValues up to and including it.
void SetLastMainIndex(int index) { state.lastMainIndex = index; }

// Only removes the old markers; the new ones appear with the next DrawMenu or the next pass of
// RunMenu.
void SelectItem(int mainIndex) {
  EraseMarkers();
  state.mainIndex = mainIndex;
  state.subIndex = 0;
}

void DrawMenu(MenuPart part) {
  if (part == MenuPart::OpenSubmenu) {
    if (const Submenu* submenu = OpenSubmenu()) {
      DrawSubmenuEntries(*submenu);
      DrawMarkers();
    }
    return;
  }
  EraseMarkers();
  if (part == MenuPart::Whole) {
    state.shown = true;
    console_text::HideCursor();
    for (int i = 0; i <= state.lastMainIndex; ++i) {
      const Cell cell = MainCell(i);
      Locate(kLocateEntry, cell.column, cell.row);
      if (i == 0) {
        console_text::ClearToEndOfLine();
        // The row is clear from the cell on; a value that ran into the next
        // row still has its cells there.
        CellRun& value = state.mainValues[i];
        const int rowEnd = (cell.row + 1) * kScreenColumns;
        if (value.first >= cell.row * kScreenColumns + cell.column && value.first < rowEnd) value.first = rowEnd;
      }
      DrawEntry(state.slots[i].item, cell, state.layout.columnWidth, MenuPlace::Main, state.mainValues[i]);
    }
    if (const Submenu* submenu = OpenSubmenu()) {
      state.geometry = SubmenuGeometry{submenu->rowsPerColumn, submenu->columnWidth, submenu->lastIndex};
      const Cell marker = SubCell(*submenu, state.subIndex);
      Locate(kLocateMarker, marker.column, marker.row);
      WriteText(" ");
      DrawSubmenuEntries(*submenu);
    }
  }
  DrawMarkers();
}

MenuChoice RunMenu() {
  for (;;) {
    MenuChoice choice;
    const KeyStep step = ReadMenuKey(choice.view);
    // Without a key the screen stays as it is; the editors leave the edit
    // row blank behind them.
    if (step != KeyStep::Idle) DrawMarkers();
    switch (step) {
      case KeyStep::Up: Navigate(Move::Up); break;
      case KeyStep::Down: Navigate(Move::Down); break;
      case KeyStep::Left: Navigate(Move::Left); break;
      case KeyStep::Right: Navigate(Move::Right); break;
      case KeyStep::Select:
        if (Submenu* submenu = OpenSubmenu()) {
          MenuItem& item = submenu->items[state.subIndex];
          if (item.isCommand && item.closesSubmenu) {
            CloseSubmenu(*submenu);
          } else if (item.isCommand) {
            return MenuChoice{static_cast<uint16_t>(state.mainIndex), static_cast<uint16_t>(state.subIndex), {}};
          } else if (item.editable) {
            Edit(item, MenuPlace::Submenu);
          }
        } else {
          state.subIndex = 0;
          MenuSlot& slot = state.slots[state.mainIndex];
          if (slot.hasSubmenu) {
            state.mode = Mode::Submenu;
            DrawMenu(menu::MenuPart::Whole);
          } else if (slot.item.isCommand) {
            return MenuChoice{static_cast<uint16_t>(state.mainIndex), 0, {}};
          } else if (slot.item.editable) {
            Edit(slot.item, MenuPlace::Main);
          }
        }
        break;
      case KeyStep::Edit:
        if (state.slots[state.mainIndex].item.editable) Edit(state.slots[state.mainIndex].item, MenuPlace::Main);
        break;
      case KeyStep::View:
        return choice;
      case KeyStep::Idle:
      case KeyStep::None:
        if (TakeMouseRequest(choice.view)) return choice;
        break;
    }
  }
}

void ClearEditedMarks() {
  // Goes through all slots, not just those up to lastMainIndex, and through each existing block
  // whether its sub-menu is on or not.
  for (int i = 0; i < kMainSlots; ++i) {
    state.slots[i].item.edited = false;
    if (Submenu* submenu = state.slots[i].submenu) {
      for (MenuItem& item : submenu->items) item.edited = false;
    }
  }
}

bool EntryAt(int column, int row, EntryRef& entry) {
  const int cell = row * kScreenColumns + column;
  // The open sub-menu is tested first because it is drawn over the main entries, so the pointer
  // finds what is visible on top.
  if (const Submenu* submenu = OpenSubmenu()) {
    for (int i = 0; i <= submenu->lastIndex; ++i) {
      const Cell at = SubCell(*submenu, i);
      // The cells an entry's drawing and erasing cover.
      const bool inEntry = row == at.row && column >= at.column && column < at.column + submenu->columnWidth + 2;
      // The second test catches values that run beyond the entry's own cells, for example into the
      // next row.
      if (inEntry || state.submenuValues[state.mainIndex][i].Holds(cell)) {
        entry = EntryRef{MenuPlace::Submenu, state.mainIndex, i};
        return true;
      }
    }
  }
  for (int i = 0; i <= state.lastMainIndex; ++i) {
    const Cell at = MainCell(i);
    const bool inEntry = row == at.row && column >= at.column && column < at.column + state.layout.columnWidth;
    // When cells belong to two entries the lower index wins. On false `entry` is left as it was.
    if (inEntry || state.mainValues[i].Holds(cell)) {
      entry = EntryRef{MenuPlace::Main, i, 0};
      return true;
    }
  }
  return false;
}

// An entry in a sub-menu must name a slot that has a block. EntryAt and ViewKey give such
// references only while that sub-menu is open.
MenuItem& Item(const EntryRef& entry) {
  MenuSlot& slot = state.slots[entry.slot];
  return entry.place == MenuPlace::Submenu ? slot.submenu->items[entry.subIndex] : slot.item;
}

int CurrentMainIndex() { return state.mainIndex; }
int CurrentSubIndex() { return state.subIndex; }
bool SubmenuOpen() { return state.mode == Mode::Submenu; }

// Entries fill three columns from top to bottom, and the third goes on downwards without end. With
// left 10, top 5, 3 rows and width 20, index 7 stands at column 50, row 6, and index 10 at column
// 50, row 9.
Cell EntryCell(int left, int top, int rowsPerColumn, int columnWidth, int index) {
  if (index < rowsPerColumn) return Cell{left, top + index};
  if (index < 2 * rowsPerColumn) return Cell{left + columnWidth, top + index - rowsPerColumn};
  return Cell{left + 2 * columnWidth, top + index - 2 * rowsPerColumn};
}

int NavigateIndex(Move move, int index, int lastIndex, int rowsPerColumn) {
  switch (move) {
    // Up and down follow the index across columns: with 3 rows, down from entry 2 goes to the top
    // of the second column, entry 3.
    case Move::Up: return index > 0 ? index - 1 : index;
    case Move::Down: return index < lastIndex ? index + 1 : index;
    case Move::Left: return index >= rowsPerColumn ? index - rowsPerColumn : index;
    case Move::Right:
      // The target must exist and lie within the first three times rowsPerColumn entries. With 3
      // rows and last index 10, entry 5 moves to 8, but 6 stays, as 9 is not below 9.
      return (index + rowsPerColumn - 1 < lastIndex && index + rowsPerColumn < 3 * rowsPerColumn)
                 ? index + rowsPerColumn
                 : index;
  }
  return index;
}

// Short texts for reals: a fixed number of decimals by the size of the value,
// and exponent notation with two significant digits for very large and very
// small values, right-aligned in 8 cells.
void FormatMenuReal(double value, char (&text)[kRealTextSize]) {
  const double magnitude = std::fabs(value);
  // Zero is handled apart because it would fall below all the limits and come out in exponent
  // notation.
  if (value == 0.0) {
    std::snprintf(text, sizeof text, "0");
    return;
  }
  int decimals = -1;
  // The limits lie slightly below the powers of ten, so a value about to round up already takes
  // the next form: 9.996 is shown as 10.0, not 10.00. Values above 100000 or below 0.00999 keep
  // decimals at -1 and go on to the exponent form.
  if (magnitude > 100000.0) {
    decimals = -1;
  } else if (magnitude >= 99.999) {
    decimals = 0;
  } else if (magnitude >= 9.99) {
    decimals = 1;
  } else if (magnitude >= 0.999) {
    decimals = 2;
  } else if (magnitude >= 0.0999) {
    decimals = 3;
  } else if (magnitude >= 0.00999) {
    decimals = 4;
  }
  if (decimals >= 0) {
    std::snprintf(text, sizeof text, "%s%.*f", value < 0 ? "-" : "", decimals, magnitude);
    return;
  }
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.1E", magnitude);  // d.dE+xx
  // The digits stand at fixed places because one digit precedes the point and one follows it.
  // 123456 gives "1.2E+05"; the text from offset 4 is "+05", so the exponent is 5.
  const int exponent = std::atoi(scientific + 4);
  char number[32];
  // The number is put together again to drop the exponent's leading zeros: 123456 becomes "
  // 1.2E+5", which the last step pads to 8 cells.
  std::snprintf(number, sizeof number, "%c%c.%cE%c%d", value < 0 ? '-' : ' ', scientific[0], scientific[2],
                exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  std::snprintf(text, sizeof text, "%8s", number);
}

}  // namespace menu
