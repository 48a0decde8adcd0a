// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics.h"

#include <cstring>
#include <string>

#include "screen/paint_notes.h"
#include "screen/framebuffer.h"
#include "screen/line_walk.h"
#include "platform/internal/platform_internal.h"

namespace graphics {
namespace {

struct GraphicsState {
  bool graphicsMode{false};
  uint16_t lineStyle{0xFFFF};
  std::string failureReason;
  bool wholeScreenPending{false};  // between BeginWholeScreen and EndWholeScreen
};
GraphicsState state;

// Colours above 15 (a line to a point off the screen is drawn one or two
// colours on) wrap the way the line colours do: 16 is 2, 17 is 3, never
// black.
inline uint8_t ScreenColour(int colour) {
  // The result stays within 2 to 15 and repeats every 14 colours: 29 gives 15, 30 gives 2 again.
  if (colour > 15) return static_cast<uint8_t>(2 + (colour - 16) % 14);
  return static_cast<uint8_t>(colour & 0x0F);
}

inline bool Inside(int x, int y) {
  return x >= 0 && y >= 0 && x < kScreenWidthPx && y < kScreenHeightPx;
}

}  // namespace

bool SetVideoMode(int mode) {
  if (mode != 18) {
    state.failureReason = "only mode 18 (640 x 480, 16 colours) exists";
    return false;
  }
  std::string reason;
  if (!platform::OpenScreen(reason)) {
    state.failureReason = reason;
    return false;
  }
  framebuffer::Clear();
  state.lineStyle = 0xFFFF;
  state.graphicsMode = true;
  return true;
}

const char* ModeFailureReason() { return state.failureReason.c_str(); }

bool IsGraphicsMode() { return state.graphicsMode; }

void SetLineStyle(uint16_t pattern) { state.lineStyle = pattern; }

namespace {

// A styled line, or one that leaves the screen: each pixel checked. Kept
// out of DrawLine so the many short solid lines of a surface pay nothing
// for it.
[[gnu::noinline]] void DrawCheckedLine(int x1, int y1, int x2, int y2, uint8_t ink, uint16_t style) {
  line_walk::Walk(x1, y1, x2, y2, [&](int x, int y, int step) {
    if (line_walk::StyleDraws(style, step) && Inside(x, y)) framebuffer::Set(x, y, ink);
  });
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  const uint8_t ink = ScreenColour(colour);
  const uint16_t style = state.lineStyle;
  if (const paint_notes::Listener* notes = paint_notes::Active()) notes->segment(x1, y1, x2, y2, ink, style);
  if (style == 0xFFFF && Inside(x1, y1) && Inside(x2, y2)) {
    // Solid and within the screen (as the surface's lines are): every
    // pixel, none to check.
    uint8_t* const pixels = framebuffer::detail::pixels;
    uint8_t differs = 0;
    line_walk::Walk(x1, y1, x2, y2, [&](int x, int y, int) {
      uint8_t& pixel = pixels[y * kScreenWidthPx + x];
      differs |= static_cast<uint8_t>(pixel ^ ink);
      pixel = ink;
    });
    if (differs != 0) {
      framebuffer::detail::changed = true;
      framebuffer::detail::dirty = true;
    }
    return;
  }
  DrawCheckedLine(x1, y1, x2, y2, ink, style);
}

void PlotPixel(int x, int y, int colour) {
  if (Inside(x, y)) framebuffer::Set(x, y, ScreenColour(colour));
}

void NoteCharacter(int x, int y, uint16_t code, const uint8_t* pattern, int bytesPerRow, int colour) {
  if (const paint_notes::Listener* notes = paint_notes::Active())
    notes->character(x, y, code, pattern, bytesPerRow, ScreenColour(colour));
}

int ReadPixel(int x, int y) {
  if (!Inside(x, y)) return 0;
  return framebuffer::Pixels()[y * kScreenWidthPx + x];
}

// A plain flag, not a counter: with nested pairs the first End already releases the screen.
void BeginWholeScreen() { state.wholeScreenPending = true; }
void EndWholeScreen() { state.wholeScreenPending = false; }

}  // namespace graphics

namespace platform {

bool WholeScreenPending() { return graphics::state.wholeScreenPending; }

void ResetGraphicsState() {
  graphics::state = graphics::GraphicsState{};
  framebuffer::Clear();
}

}  // namespace platform
