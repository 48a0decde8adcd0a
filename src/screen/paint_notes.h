// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who hears what the graphics operations and the console paint on the
// screen: the display list, while a vector picture may be asked for. The
// screen knows nothing of it; whoever listens hands its functions down.

#include <cstdint>

namespace paint_notes {

struct Listener {
  // A line as drawn: ends, colour number (0..15) and line style.
  void (*segment)(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t style);
  // A character cell painted opaque at pixel (x, y): 16 rows of
  // `bytesPerRow` bytes (1 or 2), most significant bit leftmost.
  void (*character)(int x, int y, uint16_t code, const uint8_t* pattern, int bytesPerRow, uint8_t colour);
  // The rectangle was painted colour 0.
  void (*erased)(int x, int y, int widthPx, int heightPx);
  // The whole screen was cleared.
  void (*cleared)();
  // The screen moved up by this many pixel rows.
  void (*scrolled)(int heightPx);
};

namespace detail {
extern const Listener* listener;
}  // namespace detail

// From now on `listener` hears of the painting; null: nobody does.
void Listen(const Listener* listener);

// The one listening, or null.
inline const Listener* Active() { return detail::listener; }

}  // namespace paint_notes
