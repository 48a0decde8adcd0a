// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live view: the picture on the screen turned by dragging it with the
// left button (or with Ctrl and the arrow keys), and numbers stepped with
// the mouse wheel over their entries (or PgUp and PgDn on the current
// entry). Every change goes into the menu entries as if typed there; the
// shell then draws the picture again as Erase and Draw would.

#include "menus/menu.h"

namespace shell::live_view {

// The view turns half a degree for each pixel the pointer moves: across
// the width of the frame at the start-up view (about 360 pixels) the whole
// range of angleX, -90 to 90.
constexpr double kDegreesPerPixel = 0.5;
// Ctrl and an arrow key turn as far as a drag of ten pixels.
constexpr double kDegreesPerKey = 5.0;

// Whether the screen shows a picture that a drag may turn: after a Draw
// that drew, until Erase or a Draw that did not compile.
void SetPictureShown(bool shown);
bool PictureShown();

// What the shell does after a request: nothing more, show the menu again
// (a value changed, no picture to draw), or draw the picture again.
enum class Outcome { Nothing, ShowMenu, Redraw };

// Carries out a request of the menu: the angles of "Misc" turned from where
// the drag began, or an entry's number stepped. Refused steps beep shortly.
Outcome Carry(const menu::ViewRequest& request);

// Start-up: no picture, no drag.
void Reset();

}  // namespace shell::live_view
