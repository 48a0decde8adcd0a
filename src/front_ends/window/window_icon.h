// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's icon: the program's icon of 64 x 64 pixels, built into the
// window module from desktop/icons/ (tools/make_window_icon.cpp).

namespace window_icon {

extern const int kWidthPx;
extern const int kHeightPx;
// Row by row from the top, four bytes a pixel: red, green, blue, alpha.
extern const unsigned char kPixels[];

}  // namespace window_icon
