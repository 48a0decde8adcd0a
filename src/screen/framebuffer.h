// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen's pixels, shared inside the platform layer by the graphics
// operations, the text console and the front ends.

#include <cstdint>
#include <cstring>
#include "screen/screen_size.h"

namespace framebuffer {

constexpr int kWidthPx = screen::kWidthPx;
constexpr int kHeightPx = screen::kHeightPx;

// 640 x 480 colour numbers, row by row.
uint8_t* Pixels();

// Sets a pixel inside the screen, remembering that the screen changed when
// the value is new. The caller checks the bounds.
inline void Set(int x, int y, uint8_t colour);

// Sets eight pixels of row y from x on (inside the screen): one glyph row.
inline void SetEight(int x, int y, uint64_t colours);

// Sets `count` pixels of row y from x on (inside the screen) to colour 0.
inline void ClearSpan(int x, int y, int count);

// Fills the whole screen with colour 0.
void Clear();

// Moves everything up by `heightPx` rows; the rows uncovered at the bottom
// become colour 0.
void ScrollUp(int heightPx);

// True once after the pixels changed.
bool TakeChanged();
void MarkChanged();

}  // namespace framebuffer

namespace framebuffer::detail {
extern uint8_t pixels[kWidthPx * kHeightPx];
extern bool changed;
// A pixel changed since the screen was last cleared (at the start all are
// colour 0): a clear of a clear screen has nothing to do.
extern bool dirty;
}  // namespace framebuffer::detail

inline void framebuffer::SetEight(int x, int y, uint64_t colours) {
  uint8_t* row = detail::pixels + y * kWidthPx + x;
  uint64_t shown;
  std::memcpy(&shown, row, sizeof shown);
  if (shown == colours) return;
  std::memcpy(row, &colours, sizeof colours);
  detail::changed = true;
  detail::dirty = true;
}

inline void framebuffer::Set(int x, int y, uint8_t colour) {
  uint8_t& pixel = detail::pixels[y * kWidthPx + x];
  if (pixel != colour) {
    pixel = colour;
    detail::changed = true;
    detail::dirty = true;
  }
}

inline void framebuffer::ClearSpan(int x, int y, int count) {
  if (count <= 0) return;
  uint8_t* row = detail::pixels + y * kWidthPx + x;
  uint64_t any = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, row + i, sizeof eight);
    any |= eight;
  }
  for (; i < count; ++i) any |= row[i];
  if (any == 0) return;
  std::memset(row, 0, static_cast<size_t>(count));
  detail::changed = true;
  detail::dirty = true;
}
