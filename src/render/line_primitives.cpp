// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/line_primitives.h"

#include "platform/graphics.h"

namespace render {
namespace {

// Forces line ends onto the screen before they are truncated to pixels for graphics::DrawLine.
// DrawThickLine draws through DrawClampedLine, so its shifted copies are limited as well.
double Clamp(double value, double largest) {
  if (value > largest) return largest;
  if (value < 0.0) return 0.0;
  return value;
}

}  // namespace

void DrawClampedLine(int colour, double x1, double y1, double x2, double y2) {
  graphics::DrawLine(static_cast<int>(Clamp(x1, kLargestColumn)), static_cast<int>(Clamp(y1, kLargestRow)),
                     static_cast<int>(Clamp(x2, kLargestColumn)), static_cast<int>(Clamp(y2, kLargestRow)), colour);
}

void DrawThickLine(int colour, double x1, double y1, double x2, double y2) {
  DrawClampedLine(colour, x1, y1, x2, y2);
  // On column 0 this copy is clamped from -1 back to 0 and falls onto the line itself.
  DrawClampedLine(colour, x1 - 1, y1, x2 - 1, y2);
  DrawClampedLine(colour, x1, y1 - 1, x2, y2 - 1);
  DrawClampedLine(colour, x1 - 1, y1 - 1, x2, y2 - 1);
  DrawClampedLine(colour, x1 - 1, y1 - 1, x2 - 1, y2 - 1);
}

}  // namespace render
