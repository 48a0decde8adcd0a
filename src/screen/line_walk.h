// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixels of a straight line, in the order the screen draws them: the
// line operation paints them and the vector record reads them back the same
// way, so both agree on every pixel.

#include <cstdlib>

namespace line_walk {

// Calls visit(x, y, step) for each pixel from (x1, y1) to (x2, y2), both
// ends included; step counts from 0. Bresenham, from the first point on, so
// that a line style pattern starts at (x1, y1).
template <typename Visit>
inline void Walk(int x1, int y1, int x2, int y2, Visit&& visit) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  for (int step = 0;; ++step) {
    visit(x, y, step);
    if (x == x2 && y == y2) break;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

// Whether the line style draws the pixel of this step: the pattern's
// highest bit first, again from the top after 16 pixels.
inline bool StyleDraws(unsigned pattern, int step) { return ((pattern >> (15 - step % 16)) & 1u) != 0; }

}  // namespace line_walk
