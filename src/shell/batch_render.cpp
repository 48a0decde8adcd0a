// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/batch_render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "definition/definition.h"
#include "definition/definition_screens.h"
#include "menus/edit_item.h"
#include "menus/menu.h"
#include "screen/cp932.h"
#include "platform/dos.h"
#include "text/fixed_text.h"

namespace shell {

namespace {

// Prepares the menus for rendering without a user at the keyboard: it parses an --animate sweep,
// checks it, and writes each frame's value and the other requested changes into the menu items.
// ParseSweep works on the text alone, CheckSweepTarget then needs the parameter lines to be in
// place, and ApplySweepValue relies on both having succeeded. A sweep is held as whole numbers in
// units of 10^-decimals, so frames are counted and values formed without rounding. The requested
// settings themselves are kept in this one object.
BatchRender batchRender;

constexpr int kMostDecimals = 6;
constexpr int64_t kMostUnits = int64_t{1} << 50;  // far beyond any limit, far from overflow

// A decimal number: an optional sign, digits, a point and digits; its
// value in units of 10^-decimals.
bool ParseDecimal(const std::string& text, int64_t& units, int& decimals) {
  // "-1.25" gives units -125 and decimals 2. A bare point or sign is refused for lack of digits,
  // while "5." and ".5" pass.
  size_t i = 0;
  // The index moves on only when a sign is there, for a plus as well as a minus; only the minus
  // makes the number negative.
  const bool negative = i < text.size() && (text[i] == '-' || text[i] == '+') && text[i++] == '-';
  units = 0;
  decimals = 0;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (point && ++decimals > kMostDecimals) return false;
    units = units * 10 + (c - '0');
    // Tested after each digit, so the next multiplication by ten starts from a bounded value.
    if (units > kMostUnits) return false;
    ++digits;
  }
  if (digits == 0) return false;
  if (negative) units = -units;
  return true;
}

int64_t PowerOfTen(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Folds only the bytes A to Z, whatever the locale. The length comes with b, which therefore needs
// no terminator.
bool EqualsIgnoringCase(const std::string& a, const char* b, size_t bSize) {
  if (a.size() != bSize) return false;
  for (size_t i = 0; i < bSize; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The slot of the parameter line named `nameUtf8`; -1 when there is none.
int ParameterSlot(const std::string& nameUtf8) {
  int dropped = 0;
  const std::string name = cp932::FromUtf8(nameUtf8, &dropped);
  // A name with characters CP932 cannot hold matches nothing; without this test, what was left of
  // it might match another line.
  if (dropped != 0) return -1;
  for (int k = 0; k < definition::kParameterCount; ++k) {
    const menu::MenuItem& item = menu::Slot(definition::kSlotFirstParameter + k).item;
    const size_t length = fixed_text::Length(item.nameText);
    // Lines without a name are passed over, and the first match wins when two lines share a name.
    if (length > 0 && EqualsIgnoringCase(name, item.nameText, length)) return definition::kSlotFirstParameter + k;
  }
  return -1;
}

// The parameter line with frame k's number typed as its formula.
std::string ParameterLine(const menu::MenuItem& item, const Sweep& sweep, int k) {
  // Built from the name the line holds now, as a string of its own, so the caller may overwrite
  // the item afterwards.
  return std::string(item.nameText, fixed_text::Length(item.nameText)) + ' ' + sweep.ValueText(k);
}

}  // namespace

std::string Sweep::ValueText(int k) const {
  // Computed from the start each time, not added up frame by frame.
  const int64_t units = from + step * k;
  const int64_t scale = PowerOfTen(decimals);
  const uint64_t magnitude = static_cast<uint64_t>(units < 0 ? -units : units);
  std::string text = (units < 0 ? "-" : "") + std::to_string(magnitude / static_cast<uint64_t>(scale));
  // Adding the scale keeps the leading zeros, and substr drops the extra 1. For 105 units with two
  // decimals, 5 + 100 gives "105", then "05", and the value reads "1.05". With no decimals the
  // fraction is empty and no point is written.
  std::string fraction = std::to_string(magnitude % static_cast<uint64_t>(scale) + static_cast<uint64_t>(scale)).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// Goes through the text, so an angle is the double nearest to the decimal number that messages
// show.
double Sweep::Value(int k) const { return std::strtod(ValueText(k).c_str(), nullptr); }

bool ParseSweep(const std::string& text, Sweep& sweep, std::string& error) {
  sweep = Sweep{};
  const std::string wanted = "--animate wants angleX=FROM:TO:STEP, angleZ=FROM:TO:STEP or NAME=FROM:TO:STEP "
                             "for the parameter line NAME (decimal numbers), not \"" + text + "\"";
  const size_t equals = text.find('=');
  // The search starts at the equals sign, so a colon inside the name does no harm. A third colon
  // ends up in the last part, where ParseDecimal refuses it.
  const size_t first = text.find(':', equals == std::string::npos ? 0 : equals);
  const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (equals == std::string::npos || equals == 0 || second == std::string::npos) {
    error = wanted;
    return false;
  }
  const std::string name = text.substr(0, equals);
  int64_t numbers[3];
  int decimals[3];
  const std::string parts[3] = {text.substr(equals + 1, first - equals - 1), text.substr(first + 1, second - first - 1),
                                text.substr(second + 1)};
  for (int i = 0; i < 3; ++i) {
    if (!ParseDecimal(parts[i], numbers[i], decimals[i])) {
      error = wanted;
      return false;
    }
  }
  sweep.decimals = std::max({decimals[0], decimals[1], decimals[2]});
  // Brings all three to the finest unit given: 0:1:0.25 becomes 0, 100 and 25 with two decimals,
  // which makes 100 / 25 + 1 = 5 frames.
  for (int i = 0; i < 3; ++i) numbers[i] *= PowerOfTen(sweep.decimals - decimals[i]);
  sweep.from = numbers[0];
  sweep.step = numbers[2];
  const int64_t span = numbers[1] - numbers[0];
  if (sweep.step == 0) {
    error = "--animate " + text + ": the STEP is 0";
    return false;
  }
  // FROM equal to TO passes with either sign of STEP and gives one frame.
  if ((span > 0 && sweep.step < 0) || (span < 0 && sweep.step > 0)) {
    error = "--animate " + text + ": a STEP of " + parts[2] + " never goes from " + parts[0] + " to " + parts[1];
    return false;
  }
  // The division drops the remainder, so the sweep stops at or before TO: 0:10:3 makes 4 frames,
  // 0, 3, 6 and 9. The limit is tested before the count is narrowed to int.
  const int64_t frames = span / sweep.step + 1;
  if (frames > kMostFrames) {
    error = "--animate " + text + ": " + std::to_string(frames) + " frames, more than " +
            std::to_string(kMostFrames);
    return false;
  }
  sweep.frames = static_cast<int>(frames);
  const definition::Range<double>* range = nullptr;
  if (EqualsIgnoringCase(name, "anglex", 6)) {
    sweep.target = Sweep::Target::AngleX;
    range = &definition::kAngleXRangeDeg;
  } else if (EqualsIgnoringCase(name, "anglez", 6)) {
    sweep.target = Sweep::Target::AngleZ;
    range = &definition::kAngleZRangeDeg;
  } else {
    sweep.target = Sweep::Target::Parameter;
    sweep.nameUtf8 = name;
  }
  // The values run steadily in one direction, so the first and last frames stand for all between.
  // TO itself is not tested, since the sweep may stop short of it. Parameters have no range here.
  if (range != nullptr && (!range->Holds(sweep.Value(0)) || !range->Holds(sweep.Value(sweep.frames - 1)))) {
    char limits[64];
    std::snprintf(limits, sizeof limits, "from %g to %g", range->low, range->high);
    error = "--animate " + text + ": " + (sweep.target == Sweep::Target::AngleX ? "angleX" : "angleZ") +
            " goes " + limits + ", and " + sweep.ValueText(sweep.frames - 1) + " is beyond";
    // When the first value is already out, the message names that one instead of the last.
    if (!range->Holds(sweep.Value(0))) {
      error = "--animate " + text + ": " + (sweep.target == Sweep::Target::AngleX ? "angleX" : "angleZ") + " goes " +
              limits + ", and " + sweep.ValueText(0) + " is beyond";
    }
    return false;
  }
  return true;
}

// Run this before ApplySweepValue, which looks up the slot without testing for -1.
bool CheckSweepTarget(const Sweep& sweep, std::string& error) {
  if (sweep.target != Sweep::Target::Parameter) return true;
  const int slot = ParameterSlot(sweep.nameUtf8);
  if (slot < 0) {
    error = "--animate: no parameter line is named \"" + sweep.nameUtf8 + "\"";
    return false;
  }
  const menu::MenuItem& item = menu::Slot(slot).item;
  // Every frame is tried because the length of the text varies: 9.5 is longer than 10, and a minus
  // sign adds a character.
  for (int k = 0; k < sweep.frames; ++k) {
    if (ParameterLine(item, sweep, k).size() >= menu::kItemTextSize) {
      error = "--animate: \"" + sweep.nameUtf8 + " " + sweep.ValueText(k) + "\" does not fit on the parameter line";
      return false;
    }
  }
  return true;
}

// Overwrites the same angle fields as ApplyBatchChanges, so for a swept angle the later call wins.
void ApplySweepValue(const Sweep& sweep, int k) {
  menu::MenuItem* view = menu::SlotSubmenu(definition::kSlotView).items;
  switch (sweep.target) {
    case Sweep::Target::AngleX: view[definition::kViewAngleX].realValue = sweep.Value(k); break;
    case Sweep::Target::AngleZ: view[definition::kViewAngleZ].realValue = sweep.Value(k); break;
    case Sweep::Target::Parameter: {
      // Stored as the editor stores a typed line.
      menu::MenuItem& item = menu::Slot(ParameterSlot(sweep.nameUtf8)).item;
      const std::string whole = ParameterLine(item, sweep, k);
      char line[menu::kItemTextSize];
      fixed_text::Copy(line, whole.c_str(), whole.size());
      fixed_text::Copy(item.text, line, sizeof line);
      const menu::NameAndFormula parts = menu::SplitNameFormula(line, sizeof line);
      fixed_text::Copy(item.nameText, parts.name, sizeof parts.name);
      fixed_text::Copy(item.formulaText, parts.formula, sizeof parts.formula);
      // Marks the line as changed, as ApplyBatchChanges does for the formula.
      item.edited = true;
      break;
    }
    case Sweep::Target::None: break;
  }
}

void SetBatchRender(const BatchRender& render) { batchRender = render; }
const BatchRender& CurrentBatchRender() { return batchRender; }

std::string BatchName() {
  if (dos::ArgumentCount() >= 1) {
    std::string file = dos::Argument(0);
    // An argument that starts with a minus is taken for an option, not a file.
    if (file.size() >= 2 && file[0] != '-') {
      const size_t slash = file.find_last_of('/');
      if (slash != std::string::npos) file.erase(0, slash + 1);
      const size_t dot = file.find_last_of('.');
      // Only the last extension goes: "models/plant.v2.txt" gives "plant.v2". A leading point is
      // kept, so ".plant" stays whole. A path that ends in a slash leaves nothing and falls
      // through to the default name.
      if (dot != std::string::npos && dot > 0) file.erase(dot);
      // File names are UTF-8; the Name is kept in Shift-JIS, cut at a whole
      // character to what the definition holds.
      std::string name = cp932::FromUtf8(file);
      name.resize(fixed_text::CutLength(name.data(), name.size(), sizeof definition::TheDefinition().name - 1));
      if (!name.empty()) return name;
    }
  }
  return "Zerlin";
}

void ApplyBatchChanges(const BatchRender& render) {
  // The name is set on every call, given or not; the groups below change only when asked for. The
  // temporary string lives until the call returns, so its c_str() stays valid.
  menu::SetItemText(menu::Slot(definition::kSlotName).item.text,
                    (render.nameGiven ? render.nameCp932 : BatchName()).c_str());
  if (render.formulaGiven) {
    menu::MenuItem& formula = menu::Slot(definition::kSlotFormula).item;
    menu::SetItemText(formula.text, render.formulaCp932.c_str());
    formula.edited = true;
  }
  if (render.viewGiven) {
    menu::MenuItem* view = menu::SlotSubmenu(definition::kSlotView).items;
    view[definition::kViewAngleX].realValue = render.viewAngleXDeg;
    view[definition::kViewAngleZ].realValue = render.viewAngleZDeg;
  }
  // 0 means that no number of grid lines was asked for, and the menu keeps its own.
  if (render.gridLines != 0) {
    menu::SlotSubmenu(definition::kSlotGridAndPrinter).items[definition::kGridLines].intValue =
        static_cast<int16_t>(render.gridLines);
  }
}

}  // namespace shell
