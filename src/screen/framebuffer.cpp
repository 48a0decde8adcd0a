// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/framebuffer.h"

#include <cstring>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include "screen/paint_notes.h"

namespace framebuffer::detail {
// Whole pages, so that they can be made ready together.
alignas(4096) uint8_t pixels[kWidthPx * kHeightPx];
bool changed = true;
bool dirty = false;
}  // namespace framebuffer::detail

namespace framebuffer {
namespace {

// Gives the pixels their memory in one step. Text and lines read each pixel
// before they write it, so a page first touched by them costs two faults: one
// that maps a page of zeros to read, one that copies it to write. Where the
// system cannot do this, the pages come one fault at a time as before.
void ReadyPages() {
  static bool ready = false;
  if (ready) return;
  ready = true;
#ifdef MADV_POPULATE_WRITE
  madvise(detail::pixels, sizeof detail::pixels, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

uint8_t* Pixels() { return detail::pixels; }

void Clear() {
  ReadyPages();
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
