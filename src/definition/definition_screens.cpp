// SPDX-License-Identifier: GPL-3.0-or-later
#include "definition/definition_screens.h"

#include "definition/definition.h"
#include "definition/definition_file.h"
#include "text/fixed_text.h"
#include "menus/menu.h"

namespace definition {
namespace {

using menu::ItemKind;
using menu::MenuItem;

// Carries the surface's settings from the start-up values into the menu, and from the menu into
// the definition. BuildDefinitionMenu fills the main slots and their sub-menus from the start-up
// image when a file was loaded, else from the built-in definition. CollectDefinition then copies
// the entries into the one shared definition, while MenuDefinition copies them into a separate
// one. Building has to come first, because collecting reads sub-menus that building creates. The
// edited flags of the entries decide whether the definition counts as changed.
constexpr uint16_t kMainValueColumn = 17;

// The value is stored as given; low and high are only recorded beside it.
void SetReal(MenuItem& item, const char* labelUtf8, double value, double low, double high) {
  fixed_text::Copy(item.label, Sj(labelUtf8));
  item.kind = ItemKind::RealItem;
  item.realValue = value;
  item.realMin = low;
  item.realMax = high;
  item.editable = true;
}

// Value and limits are narrowed to int16_t, so a caller must keep them within -32768 to 32767.
void SetInteger(MenuItem& item, const char* labelUtf8, int value, int low, int high) {
  fixed_text::Copy(item.label, Sj(labelUtf8));
  item.kind = ItemKind::IntegerItem;
  item.intValue = static_cast<int16_t>(value);
  item.intMin = static_cast<int16_t>(low);
  item.intMax = static_cast<int16_t>(high);
  item.editable = true;
}

// Only the label is converted by Sj. The text is stored as passed, so anything beyond ASCII in it
// must already be Shift-JIS.
void SetText(MenuItem& item, const char* labelUtf8, const char* text) {
  fixed_text::Copy(item.label, Sj(labelUtf8));
  item.kind = ItemKind::TextItem;
  menu::SetItemText(item.text, text);
  item.editable = true;
}

void SetYesNo(MenuItem& item, const char* labelUtf8, bool value) {
  fixed_text::Copy(item.label, Sj(labelUtf8));
  item.kind = ItemKind::YesNoItem;
  item.yesNo = value;
  item.editable = true;
}

// A main-menu entry that is a command or opens a sub-menu.
void SetDoor(MenuItem& item, const char* labelUtf8, bool isCommand) {
  fixed_text::Copy(item.label, Sj(labelUtf8));
  item.kind = ItemKind::TextItem;
  menu::SetItemText(item.text, "");
  item.editable = false;
  // True for an entry that acts by itself, such as Draw; PrepareSubmenu passes false for one that
  // opens a sub-menu.
  item.isCommand = isCommand;
}

// The "Quit" entry that closes a sub-menu.
void SetCloser(MenuItem& item) {
  SetDoor(item, "Quit  終わり", true);
  item.closesSubmenu = true;
}

// Turns a main slot into the door of a sub-menu and returns that sub-menu for the caller to fill.
// The layout is written after the reset. lastIndex is the index of the last entry, not the count:
// 12 for the thirteen axis entries.
menu::Submenu& PrepareSubmenu(int slotIndex, const char* labelUtf8, uint16_t left, uint16_t top,
                              uint16_t rowsPerColumn, uint16_t columnWidth, uint16_t lastIndex) {
  menu::MenuSlot& slot = menu::Slot(slotIndex);
  slot.hasSubmenu = true;
  SetDoor(slot.item, labelUtf8, false);
  // The menu can be built more than once; an existing sub-menu is reused and only reset.
  if (slot.submenu == nullptr) menu::CreateSubmenu(slotIndex);
  menu::ResetSubmenu(slotIndex, left, top);
  menu::Submenu& submenu = menu::SlotSubmenu(slotIndex);
  submenu.rowsPerColumn = rowsPerColumn;
  submenu.columnWidth = columnWidth;
  submenu.lastIndex = lastIndex;
  return submenu;
}

// Each axis takes a block of kAxisItemsPerAxis entries: high, low, tick and name. The closing
// entry follows the three blocks at index 12.
void BuildAxisMenu(bool loaded) {
  const Definition& builtIn = BuiltInDefinition();
  const AxisSetting* axes = loaded ? TheStartupImage().axes : builtIn.axes;
  menu::Submenu& submenu = PrepareSubmenu(kSlotAxes, "Area X,Y,Z 軸", 15, 15, 13, 19, 12);
  static const char* const kRangeLabels[3] = {"X 範囲 high", "Y 範囲 high", "Z 範囲 high"};
  for (int axis = 0; axis < 3; ++axis) {
    MenuItem* items = submenu.items + axis * kAxisItemsPerAxis;
    SetReal(items[kAxisHigh], kRangeLabels[axis], axes[axis].high, -10000.0, 10000.0);
    SetReal(items[kAxisLow], "        low", axes[axis].low, -10000.0, 10000.0);
    SetReal(items[kAxisTick], "     目盛り", axes[axis].tick, 0.0, 10000.0);
    SetText(items[kAxisLabel], "     名前", "");
    // The label is already Shift-JIS from either source, so it is copied over the empty text
    // without Sj.
    fixed_text::Copy(items[kAxisLabel].text, axes[axis].label, sizeof axes[axis].label);
  }
  SetCloser(submenu.items[12]);
}

void BuildViewMenu(bool loaded) {
  const ViewSetting& view = loaded ? TheStartupImage().view : BuiltInDefinition().view;
  // The file's angles are in the image's own angleX and angleZ. Its view part was preset from the
  // built-in values, so view.angleX there is still -60 whatever the file says.
  const double angleX = loaded ? TheStartupImage().angleX : view.angleX;
  const double angleZ = loaded ? TheStartupImage().angleZ : view.angleZ;
  menu::Submenu& submenu = PrepareSubmenu(kSlotView, "Misc   その他", 15, 20, 8, 19, 7);
  MenuItem* items = submenu.items;
  SetInteger(items[kViewOriginX], "原点 X", view.originX, kOriginXRange.low, kOriginXRange.high);
  SetInteger(items[kViewOriginY], "原点 Y", view.originY, kOriginYRange.low, kOriginYRange.high);
  SetReal(items[kViewAngleX], "角度   X 軸", angleX, kAngleXRangeDeg.low, kAngleXRangeDeg.high);
  SetReal(items[kViewAngleZ], "       Z 軸", angleZ, kAngleZRangeDeg.low, kAngleZRangeDeg.high);
  SetInteger(items[kViewLengthX], "軸の長さ X", view.lengthX, kLengthXRange.low, kLengthXRange.high);
  SetInteger(items[kViewLengthY], "         Y", view.lengthY, kLengthYRange.low, kLengthYRange.high);
  SetInteger(items[kViewLengthZ], "         Z", view.lengthZ, kLengthZRange.low, kLengthZRange.high);
  SetCloser(items[7]);
}

void BuildGridMenu(bool loaded) {
  // With a loaded file these hold the values of its ";zerlin" lines, and the built-in ones for
  // settings it does not mention.
  const ViewSetting& view = loaded ? TheStartupImage().view : BuiltInDefinition().view;
  const PrintSetting& print = loaded ? TheStartupImage().print : BuiltInDefinition().print;
  menu::Submenu& submenu = PrepareSubmenu(kSlotGridAndPrinter, "Grid & Prin", 15, 20, 5, 20, 4);
  MenuItem* items = submenu.items;
  SetInteger(items[kGridLines], "線数(10,20,40)", view.gridLines, kGridLinesRange.low, kGridLinesRange.high);
  SetYesNo(items[kGridShowScale], "Scale 目盛数字", view.showScale);
  SetInteger(items[kGridPrinterOffset], "PrinterOfset", print.printerOffset, kPrinterOffsetRange.low, kPrinterOffsetRange.high);
  SetYesNo(items[kGridPrinterDouble], "Printer x2", print.printerDouble);
  SetCloser(items[4]);
}

void BuildParameterSlots(bool loaded) {
  const Definition& builtIn = BuiltInDefinition();
  for (int k = 0; k < kParameterCount; ++k) {
    MenuItem& item = menu::Slot(kSlotFirstParameter + k).item;
    // Only the first parameter carries the heading; the others get blanks of the same width.
    fixed_text::Copy(item.label, k == 0 ? "Para " : "     ");
    item.kind = ItemKind::NameFormulaItem;
    item.editable = true;
    // Slots the file did not reach have an empty name in the image and so show up as free.
    const ParameterEntry& source = loaded ? TheStartupImage().parameters[k] : builtIn.parameters[k];
    fixed_text::Copy(item.nameText, source.name, sizeof source.name);
    fixed_text::Copy(item.formulaText, source.formula, sizeof source.formula);
    // A file supplies only name and formula, so the value starts at 0; the built-in parameters
    // start with their slot number, as in BuiltInDefinition.
    item.realValue = loaded ? 0.0 : k;
    menu::SetItemText(item.text, "");
  }
}

}  // namespace

// Goes up to the next allowed count: 10 stays 10, 15 gives 20, 21 gives 40. Anything below 10
// gives 10 and anything above 40 gives 40.
int RoundGridLines(int value) {
  if (value > 20) return 40;
  if (value > 10) return 20;
  return 10;
}

// Gives the slots neutral contents first and then sets up each one for its purpose, so nothing
// from an earlier build shows through. The values come from the start-up image or the built-in
// definition, not from the current definition, so edits made in the menu are replaced.
void BuildDefinitionMenu(NameEntry nameEntry) {
  const bool loaded = CurrentLoadStatus() == LoadStatus::Loaded;
  menu::SetLastMainIndex(menu::kMainSlots - 1);
  for (int i = 0; i < menu::kMainSlots; ++i) {
    menu::MenuSlot& slot = menu::Slot(i);
    slot.hasSubmenu = false;
    // The name slot is left alone here, so that a rebuild without NameEntry::Reset keeps the
    // user's entry.
    if (i == kSlotName) continue;
    MenuItem& item = slot.item;
    fixed_text::Copy(item.label, "xxx");
    item.kind = ItemKind::RealItem;
    item.realValue = i;
    item.valueColumn = kMainValueColumn;
    menu::SetItemText(item.text, "");
    item.editable = false;
    item.edited = false;
    item.isCommand = false;
  }
  if (nameEntry == NameEntry::Reset) {
    MenuItem& name = menu::Slot(kSlotName).item;
    fixed_text::Copy(name.label, "Name");
    name.kind = ItemKind::TextItem;
    name.valueColumn = kMainValueColumn;
    name.editable = true;
  }
  SetText(menu::Slot(kSlotFormula).item, "数式 ", "");
  const char* formula = loaded ? TheStartupImage().formula : BuiltInDefinition().formula;
  // Both sources hold the formula in an array of 89 bytes, so one size fits either.
  fixed_text::Copy(menu::Slot(kSlotFormula).item.text, formula, sizeof StartupImage::formula);
  BuildAxisMenu(loaded);
  BuildParameterSlots(loaded);
  SetDoor(menu::Slot(kSlotDraw).item, "Draw   図を描く", true);
  SetDoor(menu::Slot(kSlotErase).item, "Erase  図を消す", true);
  BuildViewMenu(loaded);
  SetDoor(menu::Slot(kSlotGuide).item, "Guide  案内", true);
  SetDoor(menu::Slot(kSlotHardCopy).item, "HardCopy", true);
  BuildGridMenu(loaded);
  SetDoor(menu::Slot(kSlotInit).item, "Init", true);
  // Has to follow SetDoor, which empties the text.
  menu::SetItemText(menu::Slot(kSlotInit).item.text, Sj("データ初期化"));
  SetDoor(menu::Slot(kSlotQuit).item, "Quit  終わり", true);
  menu::SetLastMainIndex(menu::kMainSlots - 1);
  TheDefinition().changed = true;
  // ReadMenu works out `changed` afresh from the edited flags, so the flag set on the definition
  // above would be lost at the next collection without this one.
  menu::Slot(kSlotFormula).item.edited = true;
}

namespace {

// Everything CollectDefinition copies, into `d`.
void ReadMenu(Definition& d) {
  // Fills only what the menu shows. A parameter's rpn, dependency and evalFlag keep the values `d`
  // came with.
  const MenuItem& name = menu::Slot(kSlotName).item;
  fixed_text::Copy(d.name, name.text, sizeof name.text);
  const MenuItem& formula = menu::Slot(kSlotFormula).item;
  fixed_text::Copy(d.formula, formula.text, sizeof formula.text);

  const menu::Submenu& axisMenu = menu::SlotSubmenu(kSlotAxes);
  for (int axis = 0; axis < 3; ++axis) {
    const MenuItem* items = axisMenu.items + axis * kAxisItemsPerAxis;
    d.axes[axis].high = items[kAxisHigh].realValue;
    d.axes[axis].low = items[kAxisLow].realValue;
    d.axes[axis].tick = items[kAxisTick].realValue;
    fixed_text::Copy(d.axes[axis].label, items[kAxisLabel].text, sizeof items[kAxisLabel].text);
  }

  for (int k = 0; k < kParameterCount; ++k) {
    const MenuItem& item = menu::Slot(kSlotFirstParameter + k).item;
    ParameterEntry& parameter = d.parameters[k];
    fixed_text::Copy(parameter.name, item.nameText, sizeof item.nameText);
    parameter.value = item.realValue;
    fixed_text::Copy(parameter.formula, item.formulaText, sizeof item.formulaText);
  }

  const MenuItem* view = menu::SlotSubmenu(kSlotView).items;
  d.view.originX = static_cast<uint16_t>(view[kViewOriginX].intValue);
  d.view.originY = static_cast<uint16_t>(view[kViewOriginY].intValue);
  d.view.lengthX = static_cast<uint16_t>(view[kViewLengthX].intValue);
  d.view.lengthY = static_cast<uint16_t>(view[kViewLengthY].intValue);
  d.view.lengthZ = static_cast<uint16_t>(view[kViewLengthZ].intValue);
  d.view.angleX = view[kViewAngleX].realValue;
  d.view.angleZ = view[kViewAngleZ].realValue;

  const MenuItem* grid = menu::SlotSubmenu(kSlotGridAndPrinter).items;
  // Rounded here as well, because MenuDefinition reads the entry without CollectDefinition having
  // rounded it first.
  d.view.gridLines = static_cast<uint16_t>(RoundGridLines(grid[kGridLines].intValue));
  d.view.showScale = grid[kGridShowScale].yesNo;
  d.print.printerOffset = static_cast<uint16_t>(grid[kGridPrinterOffset].intValue);
  d.print.printerDouble = grid[kGridPrinterDouble].yesNo;

  // Starts from the formula's flag and replaces the old `changed` instead of adding to it. The
  // edited flags are only read here, not cleared.
  bool changed = menu::Slot(kSlotFormula).item.edited;
  // Of the axes only the X and Y ranges change the computed surface.
  constexpr int kRangeItems[] = {kAxisHigh, kAxisLow, kAxisItemsPerAxis + kAxisHigh, kAxisItemsPerAxis + kAxisLow};
  for (int item : kRangeItems) changed = changed || axisMenu.items[item].edited;
  // An edit to any parameter slot counts, whether or not the formula uses that parameter.
  for (int k = 0; k < kParameterCount; ++k) changed = changed || menu::Slot(kSlotFirstParameter + k).item.edited;
  d.changed = changed;
}

}  // namespace

// The count is written back to the menu before reading, so menu and definition agree: an entry of
// 15 becomes 20 in both.
void CollectDefinition() {
  // The menu shows the rounded grid-line count from now on.
  MenuItem& gridLines = menu::SlotSubmenu(kSlotGridAndPrinter).items[kGridLines];
  gridLines.intValue = static_cast<int16_t>(RoundGridLines(gridLines.intValue));
  ReadMenu(TheDefinition());
}

// Starts from a copy of the current definition so that the fields the menu does not hold are
// filled too. Neither the shared definition nor the menu is altered, and the grid entry keeps its
// unrounded number.
Definition MenuDefinition() {
  Definition d = TheDefinition();
  ReadMenu(d);
  return d;
}

}  // namespace definition
