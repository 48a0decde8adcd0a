// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines on real coordinates for the frame and the ticks: a line whose ends
// are forced onto the screen, and a line about two pixels wide.

namespace render {

// Screen limits: the largest column and row.
constexpr double kLargestColumn = 639.0;
constexpr double kLargestRow = 479.0;

// Each coordinate is clamped onto the screen by itself (so a line leaving
// the screen is bent onto its border, not cut), then truncated.
void DrawClampedLine(int colour, double x1, double y1, double x2, double y2);

// Five clamped lines: the line itself and copies one pixel to the left and
// above, so it extends up and to the left of the given line.
void DrawThickLine(int colour, double x1, double y1, double x2, double y2);

}  // namespace render
