// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console cursor the front ends draw over the picture: an underline at
// the bottom of its cell in the console's light grey, blinking.

namespace platform {

inline constexpr int kCursorTopPx = 14;  // from the cell's top
inline constexpr int kCursorHeightPx = 2;
inline constexpr int kCursorColour = 7;
// Shown and hidden in turn, each for this long.
inline constexpr int kCursorBlinkMs = 500;

}  // namespace platform
