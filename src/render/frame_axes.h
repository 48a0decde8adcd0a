// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of the plot, the ticks of the three axes with their numbers, the
// axis names and the zero mark of the Z axis, all in light grey.

namespace render {

// Draws frame, ticks, numbers (when the view asks for them) and names of the
// view that BuildViewTransform made. Does not clear the screen.
void DrawFrameAndAxes();

// The text of an integer tick label ("-0" for -0.4) into a buffer of `size`.
void FormatTickInteger(double value, char* buffer, unsigned size);

// More ticks than this on one walk would only paint the axis solid; a tiny
// step stops there instead of running for ever.
constexpr int kMaxTicksPerWalk = 2000;

}  // namespace render
