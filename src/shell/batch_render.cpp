// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/batch_render.h"

#include <string>

#include "definition/definition.h"
#include "definition/definition_screens.h"
#include "menus/menu.h"
#include "screen/cp932.h"
#include "platform/dos.h"
#include "text/fixed_text.h"

namespace shell {

namespace {

BatchRender batchRender;

}  // namespace

void SetBatchRender(const BatchRender& render) { batchRender = render; }
const BatchRender& CurrentBatchRender() { return batchRender; }

std::string BatchName() {
  if (dos::ArgumentCount() >= 1) {
    std::string file = dos::Argument(0);
    if (file.size() >= 2 && file[0] != '-') {
      const size_t slash = file.find_last_of('/');
      if (slash != std::string::npos) file.erase(0, slash + 1);
      const size_t dot = file.find_last_of('.');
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
  if (render.gridLines != 0) {
    menu::SlotSubmenu(definition::kSlotGridAndPrinter).items[definition::kGridLines].intValue =
        static_cast<int16_t>(render.gridLines);
  }
}

}  // namespace shell
