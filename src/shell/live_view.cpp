// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/live_view.h"

#include <algorithm>
#include <cstdio>

#include "definition/definition_screens.h"
#include "menus/edit_item.h"
#include "screen/screen_size.h"
#include "text/console_text.h"
#include "text/decimal_text.h"

namespace shell::live_view {
namespace {

// The picture lies below the title line and the edit row.
constexpr int kPictureTopPx = 2 * screen::kCellHeightPx;

struct LiveViewState {
  bool pictureShown{false};
  bool dragging{false};
  int grabXPx{0};
  int grabYPx{0};
  double grabAngleXDeg{0.0};  // the Misc angles when the button went down
  double grabAngleZDeg{0.0};
};
LiveViewState state;

menu::MenuItem& ViewEntry(int item) { return menu::SlotSubmenu(definition::kSlotView).items[item]; }

// The angle turned by `byDeg` from `fromDeg`, as the number a user would
// type for it: written with the decimals of `fromDeg` (at least one, for the
// half degrees), read back as typed text is, and held within the range.
double Turned(double fromDeg, double byDeg, definition::Range<double> range) {
  const int decimals = std::max(decimal_text::ShortestDecimals(fromDeg), 1);
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, fromDeg + byDeg);
  const menu::NumberRead typed = menu::ConvertNumberText(text, menu::NumberKind::Real);
  const double angle = std::clamp(typed.ok ? typed.value : fromDeg, range.low, range.high);
  return angle == 0.0 ? 0.0 : angle;  // no minus sign before a zero
}

// Stores the angles as typed values; false when both were there already.
bool SetAngles(double angleXDeg, double angleZDeg) {
  menu::MenuItem& angleX = ViewEntry(definition::kViewAngleX);
  menu::MenuItem& angleZ = ViewEntry(definition::kViewAngleZ);
  if (angleX.realValue == angleXDeg && angleZ.realValue == angleZDeg) return false;
  angleX.realValue = angleXDeg;
  angleZ.realValue = angleZDeg;
  angleX.edited = true;
  angleZ.edited = true;
  return true;
}

// A drag turns the view from where it began, as if the hand held the
// surface: to the right the front of the surface follows the hand (angleX
// goes down), downward its top comes towards the viewer (angleZ goes up,
// looking down on it more steeply).
bool DragTo(int xPx, int yPx) {
  const double angleX = Turned(state.grabAngleXDeg, -kDegreesPerPixel * (xPx - state.grabXPx),
                               definition::kAngleXRangeDeg);
  const double angleZ = Turned(state.grabAngleZDeg, kDegreesPerPixel * (yPx - state.grabYPx),
                               definition::kAngleZRangeDeg);
  return SetAngles(angleX, angleZ);
}

// The entries whose numbers the wheel steps: the parameter lines and the
// number entries of "Area X,Y,Z 軸" and "Misc その他". The grid-line count
// is left out (it is rounded to 10, 20 or 40, so a step down would come
// back up) and so is the printer's margin (it is not in the picture).
bool Steppable(const menu::EntryRef& entry) {
  if (entry.place == menu::MenuPlace::Submenu) {
    return entry.slot == definition::kSlotAxes || entry.slot == definition::kSlotView;
  }
  return entry.slot >= definition::kSlotFirstParameter &&
         entry.slot < definition::kSlotFirstParameter + definition::kParameterCount;
}

Outcome Step(const menu::ViewRequest& request) {
  if (request.units == 0 || !Steppable(request.entry)) return Outcome::Nothing;
  switch (menu::StepItem(menu::Item(request.entry), request.units)) {
    case menu::StepOutcome::Stepped:
      return state.pictureShown ? Outcome::Redraw : Outcome::ShowMenu;
    case menu::StepOutcome::Refused:
      console_text::ShortBeep();
      return Outcome::Nothing;
    case menu::StepOutcome::NoNumber:
      break;
  }
  return Outcome::Nothing;
}

}  // namespace

void SetPictureShown(bool shown) {
  state.pictureShown = shown;
  if (!shown) state.dragging = false;
}

bool PictureShown() { return state.pictureShown; }

Outcome Carry(const menu::ViewRequest& request) {
  using Kind = menu::ViewRequest::Kind;
  switch (request.kind) {
    case Kind::Grab:
      state.dragging = state.pictureShown && request.yPx >= kPictureTopPx;
      if (state.dragging) {
        state.grabXPx = request.xPx;
        state.grabYPx = request.yPx;
        state.grabAngleXDeg = ViewEntry(definition::kViewAngleX).realValue;
        state.grabAngleZDeg = ViewEntry(definition::kViewAngleZ).realValue;
      }
      return Outcome::Nothing;
    case Kind::Drag:
      return state.dragging && DragTo(request.xPx, request.yPx) ? Outcome::Redraw : Outcome::Nothing;
    case Kind::LetGo:
      if (!state.dragging) return Outcome::Nothing;
      state.dragging = false;
      DragTo(request.xPx, request.yPx);
      // The view where the hand stopped, drawn once more.
      return Outcome::Redraw;
    case Kind::Turn: {
      if (!state.pictureShown) return Outcome::Nothing;
      // As a drag of a few pixels in the arrow's direction.
      const double angleX = Turned(ViewEntry(definition::kViewAngleX).realValue, -kDegreesPerKey * request.turnX,
                                   definition::kAngleXRangeDeg);
      const double angleZ = Turned(ViewEntry(definition::kViewAngleZ).realValue, kDegreesPerKey * request.turnZ,
                                   definition::kAngleZRangeDeg);
      return SetAngles(angleX, angleZ) ? Outcome::Redraw : Outcome::Nothing;
    }
    case Kind::Step:
      return Step(request);
    case Kind::None:
      break;
  }
  return Outcome::Nothing;
}

void Reset() { state = LiveViewState{}; }

}  // namespace shell::live_view
