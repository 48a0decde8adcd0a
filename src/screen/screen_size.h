// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The size of the one screen there is: 640 x 480 pixels, and over the same
// pixels the text console's 80 x 30 cells of 8 x 16 pixels.

namespace screen {

constexpr int kWidthPx = 640;
constexpr int kHeightPx = 480;
constexpr int kCellWidthPx = 8;
constexpr int kCellHeightPx = 16;
constexpr int kColumns = kWidthPx / kCellWidthPx;
constexpr int kRows = kHeightPx / kCellHeightPx;

}  // namespace screen
