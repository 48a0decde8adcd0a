// The front end of the web page: the screen on a canvas at an integer scale
// with sharp pixels, the console cursor and the mouse pointer over it (never
// in the picture), keys and typed text (the input method's too) from the
// page, tones through Web Audio. The page's side of it is
// web_front_end.js; this file hands it the pictures and takes its events.
//
// The program's waits become yields to the browser: a wait for an event
// sleeps until the page has one or the time is up (the page runs no code
// meanwhile), and a busy program's look for a key lets the page draw and
// take input now and then.

#include <emscripten.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/web/dom_key_map.h"
#include "platform/web/web_front_end.h"

extern "C" {
// web_front_end.js
void zerlin_page_open();
void zerlin_page_show(const uint8_t* rgba, const uint8_t* colourNumbers);
void zerlin_page_overlay(int cursorVisible, int cursorColumn, int cursorRow, int pointerVisible, int pointerXPx,
                         int pointerYPx);
int zerlin_page_event_count();
int zerlin_page_take_event(int* fields, char* text, int textBytes);
void zerlin_page_wait(int timeoutMs);
void zerlin_page_yield();
void zerlin_page_tone(int frequencyHz, int durationMs);
void zerlin_page_note(const char* utf8Text);
void zerlin_page_close();
}

namespace platform::web {
namespace {

constexpr int kPixelCount = framebuffer::kWidthPx * framebuffer::kHeightPx;
// A busy program lets the page draw and take keys about once a frame.
constexpr double kYieldIntervalMs = 16.0;
constexpr int kEventFields = 8;
constexpr int kTextBytes = 256;

constexpr std::array<uint32_t, 16> MakeCanvasColours() {
  // A canvas keeps its pixels as R, G, B, A bytes; read as one little-endian
  // word that is A B G R.
  std::array<uint32_t, 16> colours{};
  for (size_t index = 0; index < colours.size(); ++index) {
    const uint32_t rgb = palette::kColours[index];
    colours[index] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
  return colours;
}
constexpr std::array<uint32_t, 16> kCanvasColours = MakeCanvasColours();

}  // namespace

bool Page::Open() {
  zerlin_page_open();
  lastYieldMs_ = emscripten_get_now();
  return true;
}

void Page::Present(const uint8_t* pixels, const Overlay& overlay) {
  if (!shownOnce_ || std::memcmp(shown_.data(), pixels, shown_.size()) != 0) {
    shownOnce_ = true;
    std::memcpy(shown_.data(), pixels, shown_.size());
    for (int index = 0; index < kPixelCount; ++index) canvas_[index] = kCanvasColours[pixels[index] & 0x0F];
    zerlin_page_show(reinterpret_cast<const uint8_t*>(canvas_.data()), shown_.data());
  }
  zerlin_page_overlay(overlay.cursorVisible, overlay.cursorColumn, overlay.cursorRow, overlay.pointerVisible,
                      overlay.pointerXPx, overlay.pointerYPx);
}

void Page::WaitEvents(int timeoutMs, std::vector<InputEvent>& events) {
  if (zerlin_page_event_count() == 0 && timeoutMs > 0) zerlin_page_wait(timeoutMs);
  lastYieldMs_ = emscripten_get_now();
  TakeEvents(events);
}

void Page::PollEvents(std::vector<InputEvent>& events) {
  const double nowMs = emscripten_get_now();
  if (nowMs - lastYieldMs_ >= kYieldIntervalMs) {
    zerlin_page_yield();
    lastYieldMs_ = emscripten_get_now();
  }
  TakeEvents(events);
}

void Page::StartTone(int frequencyHz, int durationMs) {
  if (durationMs > 0) zerlin_page_tone(frequencyHz, durationMs);
}

void Page::ShowNote(const std::string& utf8Text) { zerlin_page_note(utf8Text.c_str()); }

void Page::Close() { zerlin_page_close(); }

void Page::TakeEvents(std::vector<InputEvent>& events) {
  int fields[kEventFields];
  char text[kTextBytes];
  for (;;) {
    const int kind = zerlin_page_take_event(fields, text, sizeof text);
    if (kind < 0) return;
    InputEvent event;
    event.kind = static_cast<InputEvent::Kind>(kind);
    event.code = static_cast<uint8_t>(fields[0]);
    event.xPx = fields[1];
    event.yPx = fields[2];
    event.button = fields[3];
    event.pressed = fields[4] != 0;
    event.wheelSteps = fields[5];
    event.shift = fields[6] != 0;
    if (event.kind == InputEvent::Kind::Text) event.text = text;
    events.push_back(std::move(event));
  }
}

}  // namespace platform::web

// What the page asks of this side while it handles a key press: whether the
// key is the program's (and its bytes), or the page's own. The page writes
// the key's names into the buffer first.
namespace {
char keyName[32];
char keyCode[32];
}  // namespace

extern "C" {

// The 16 colours as 0xRRGGBB, for the page's own pictures (F12).
EMSCRIPTEN_KEEPALIVE const uint32_t* zerlin_page_palette() { return palette::kColours; }

EMSCRIPTEN_KEEPALIVE char* zerlin_page_key_name() { return keyName; }
EMSCRIPTEN_KEEPALIVE char* zerlin_page_key_code() { return keyCode; }
EMSCRIPTEN_KEEPALIVE int zerlin_page_key_name_bytes() { return sizeof keyName; }

// 0: the key types nothing here; 1 code: a byte; 2 code: 00h and a scan
// code; 3: save the screen; 4: full screen on or off. The kind is in the
// bits above the low eight.
EMSCRIPTEN_KEEPALIVE int zerlin_page_classify_key(int control, int alt, int shift) {
  using namespace platform::dom_keys;
  const Modifiers modifiers{control != 0, alt != 0, shift != 0};
  switch (PageCommandForKeyDown(keyName, modifiers)) {
    case PageCommand::SaveScreen:
      return 3 << 8;
    case PageCommand::ToggleFullScreen:
      return 4 << 8;
    case PageCommand::None:
      break;
  }
  const KeyBytes bytes = KeyBytesForKeyDown(keyName, keyCode, modifiers);
  switch (bytes.kind) {
    case KeyBytes::Kind::Byte:
      return 1 << 8 | bytes.code;
    case KeyBytes::Kind::Extended:
      return 2 << 8 | bytes.code;
    case KeyBytes::Kind::None:
      break;
  }
  return 0;
}

}  // extern "C"
