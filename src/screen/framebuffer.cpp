// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/framebuffer.h"

#include <cstring>

#include "screen/paint_notes.h"

namespace framebuffer::detail {
uint8_t pixels[kWidthPx * kHeightPx];
bool changed = true;
bool dirty = false;
}  // namespace framebuffer::detail

namespace framebuffer {

uint8_t* Pixels() { return detail::pixels; }

void Clear() {
  if (const paint_notes::Listener* notes = paint_notes::Active()) notes->cleared();
  if (detail::dirty) std::memset(detail::pixels, 0, sizeof detail::pixels);
  detail::dirty = false;
  detail::changed = true;
}

void ScrollUp(int heightPx) {
  if (heightPx <= 0) return;
  if (heightPx > kHeightPx) heightPx = kHeightPx;
  if (const paint_notes::Listener* notes = paint_notes::Active()) notes->scrolled(heightPx);
  std::memmove(detail::pixels, detail::pixels + heightPx * kWidthPx,
               static_cast<size_t>(kHeightPx - heightPx) * kWidthPx);
  std::memset(detail::pixels + (kHeightPx - heightPx) * kWidthPx, 0,
              static_cast<size_t>(heightPx) * kWidthPx);
  detail::changed = true;
  detail::dirty = true;
}

bool TakeChanged() {
  bool was = detail::changed;
  detail::changed = false;
  return was;
}

void MarkChanged() { detail::changed = true; }

}  // namespace framebuffer

namespace paint_notes {

namespace detail {
const Listener* listener = nullptr;
}  // namespace detail

void Listen(const Listener* listener) { detail::listener = listener; }

}  // namespace paint_notes
