// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contents of the main menu and its three sub-menus, and the copying of
// the edited values into the definition.

#include "definition/definition.h"

namespace definition {

// Main-menu slots. The shell dispatches its commands by these indices.
enum Slot : int {
  kSlotFormula = 0,
  kSlotName = 1,
  kSlotAxes = 2,
  kSlotFirstParameter = 3,  // parameters 0..13 in slots 3..16
  kSlotDraw = 17,
  kSlotErase = 18,
  kSlotView = 19,
  kSlotGridAndPrinter = 20,
  kSlotGuide = 21,
  kSlotHardCopy = 22,
  kSlotInit = 23,
  kSlotQuit = 24,
};

// The limits of the sub-menus' number entries. Every reader of a setting
// (a definition file's setting lines, the command line) holds to them.
template <typename T>
struct Range {
  T low;
  T high;
  constexpr bool Holds(T value) const { return value >= low && value <= high; }
};
constexpr Range<int> kOriginXRange{60, 500};
constexpr Range<int> kOriginYRange{60, 400};
constexpr Range<double> kAngleXRangeDeg{-90.0, 90.0};
constexpr Range<double> kAngleZRangeDeg{0.0, 90.0};
constexpr Range<int> kLengthXRange{40, 500};
constexpr Range<int> kLengthYRange{40, 500};
constexpr Range<int> kLengthZRange{40, 800};
constexpr Range<int> kGridLinesRange{10, 40};
constexpr Range<int> kPrinterOffsetRange{0, 50};

// Items of the sub-menus.
enum AxisItem : int { kAxisHigh = 0, kAxisLow = 1, kAxisTick = 2, kAxisLabel = 3, kAxisItemsPerAxis = 4 };
enum ViewItem : int {
  kViewOriginX = 0,
  kViewOriginY = 1,
  kViewAngleX = 2,
  kViewAngleZ = 3,
  kViewLengthX = 4,
  kViewLengthY = 5,
  kViewLengthZ = 6,
};
enum GridItem : int { kGridLines = 0, kGridShowScale = 1, kGridPrinterOffset = 2, kGridPrinterDouble = 3 };

// Fills every slot and sub-menu from the start-up values; the name entry
// is reset too, or keeps what the user typed.
enum class NameEntry { Reset, Keep };
void BuildDefinitionMenu(NameEntry name);

// Copies the menu values into the definition, rounds the grid-line count to
// 10, 20 or 40 (also in the menu) and sets `changed` when an entry that
// needs the surface computed again was edited.
void CollectDefinition();

// The definition the menu holds now, made as CollectDefinition makes it,
// but leaving the menu and the definition as they are (the working fields
// of the parameters are the definition's).
Definition MenuDefinition();

// The grid-line count the menu value stands for.
int RoundGridLines(int value);

}  // namespace definition
