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
#include <memory>
#include <string>
#include <vector>

#include "platform/internal/framebuffer.h"
#include "platform/internal/front_end.h"
#include "platform/internal/palette.h"
#include "platform/web/dom_key_map.h"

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
void zerlin_page_move_pointer(int xPx, int yPx);
void zerlin_page_note(const char* utf8Text);
void zerlin_page_close();
}

namespace platform {
namespace {

constexpr int kPixelCount = framebuffer::kWidthPx * framebuffer::kHeightPx;
// A busy program lets the page draw and take keys about once a frame.
constexpr double kYieldIntervalMs = 16.0;
constexpr int kEventFields = 4;
constexpr int kTextBytes = 256;

// The kinds of the page's events (web_front_end.js).
enum PageEventKind {
  kPageKey = 0,
  kPageExtendedKey = 1,
  kPageText = 2,
  kPagePointerMotion = 3,
  kPageQuit = 4,
  kPageSaveScreenAsSvg = 5,
  kPageSaveDefinition = 6,
  kPagePointerButton = 7,
  kPageWheel = 8,
  kPageSaveScreen = 9,
};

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

class PageFrontEnd final : public FrontEnd {
 public:
  bool Open(std::string&) override {
    zerlin_page_open();
    lastYieldMs_ = emscripten_get_now();
    return true;
  }

  void Present(const uint8_t* pixels, const Overlay& overlay) override {
    if (!shownOnce_ || std::memcmp(shown_.data(), pixels, shown_.size()) != 0) {
      shownOnce_ = true;
      std::memcpy(shown_.data(), pixels, shown_.size());
      for (int index = 0; index < kPixelCount; ++index) canvas_[index] = kCanvasColours[pixels[index] & 0x0F];
      zerlin_page_show(reinterpret_cast<const uint8_t*>(canvas_.data()), shown_.data());
    }
    zerlin_page_overlay(overlay.cursorVisible, overlay.cursorColumn, overlay.cursorRow, overlay.pointerVisible,
                        overlay.pointerXPx, overlay.pointerYPx);
  }

  // The program sleeps until the page has an event or the time is up: the
  // page runs no code of the program meanwhile.
  void WaitEvents(int timeoutMs, std::vector<InputEvent>& events) override {
    if (zerlin_page_event_count() == 0 && timeoutMs > 0) zerlin_page_wait(timeoutMs);
    lastYieldMs_ = emscripten_get_now();
    TakeEvents(events);
  }

  // A busy program gives the page a moment once a frame, to show what was
  // drawn and to take keys.
  void PollEvents(std::vector<InputEvent>& events) override {
    const double nowMs = emscripten_get_now();
    if (nowMs - lastYieldMs_ >= kYieldIntervalMs) {
      zerlin_page_yield();
      lastYieldMs_ = emscripten_get_now();
    }
    TakeEvents(events);
  }

  void StartTone(int frequencyHz, int durationMs) override {
    if (durationMs > 0) zerlin_page_tone(frequencyHz, durationMs);
  }

  // A page cannot move the user's pointer: the arrow of -M goes there.
  void MovePointer(int xPx, int yPx) override { zerlin_page_move_pointer(xPx, yPx); }

  void ShowNote(const std::string& noteUtf8) override { zerlin_page_note(noteUtf8.c_str()); }

  void Close() override { zerlin_page_close(); }

 private:
  static void TakeEvents(std::vector<InputEvent>& events) {
    int fields[kEventFields];
    char text[kTextBytes];
    for (;;) {
      const int kind = zerlin_page_take_event(fields, text, sizeof text);
      const auto code = static_cast<uint8_t>(fields[0]);
      switch (kind) {
        case kPageKey:
          events.push_back(InputEvent::KeyByte(InputEvent::Kind::Key, code));
          break;
        case kPageExtendedKey:
          events.push_back(InputEvent::KeyByte(InputEvent::Kind::ExtendedKey, code));
          break;
        case kPageText:
          events.push_back(InputEvent::TypedText(text));
          break;
        case kPagePointerMotion:
          events.push_back(InputEvent::Motion(fields[1], fields[2]));
          break;
        case kPagePointerButton:
          events.push_back(InputEvent::ButtonChange(static_cast<InputEvent::Button>(fields[0]), fields[3] != 0,
                                                    fields[1], fields[2]));
          break;
        case kPageWheel:
          events.push_back(InputEvent::WheelTurn(fields[0], fields[3] != 0, fields[1], fields[2]));
          break;
        case kPageQuit:
          events.push_back(InputEvent::Of(InputEvent::Kind::Quit));
          break;
        case kPageSaveScreen:
          events.push_back(InputEvent::Of(InputEvent::Kind::SaveScreen));
          break;
        case kPageSaveScreenAsSvg:
          events.push_back(InputEvent::Of(InputEvent::Kind::SaveScreenAsSvg));
          break;
        case kPageSaveDefinition:
          events.push_back(InputEvent::Of(InputEvent::Kind::SaveDefinition));
          break;
        default:
          return;
      }
    }
  }

  std::array<uint8_t, kPixelCount> shown_{};
  std::array<uint32_t, kPixelCount> canvas_{};
  bool shownOnce_{false};
  double lastYieldMs_{0.0};
};

}  // namespace

// In the page's build this takes the place of the window module: the page is
// the display of every run that is not headless.
std::unique_ptr<FrontEnd> MakeSdlFrontEnd(const Options&) { return std::make_unique<PageFrontEnd>(); }

}  // namespace platform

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
// code; 3: save the screen; 4: full screen on or off; 5: save the screen as
// SVG; 6: save the definition. The kind is in the bits above the low eight.
EMSCRIPTEN_KEEPALIVE int zerlin_page_classify_key(int control, int alt, int shift) {
  using namespace platform::dom_keys;
  const Modifiers modifiers{control != 0, alt != 0, shift != 0};
  switch (PageCommandForKeyDown(keyName, modifiers)) {
    case PageCommand::SaveScreen:
      return 3 << 8;
    case PageCommand::ToggleFullScreen:
      return 4 << 8;
    case PageCommand::SaveScreenAsSvg:
      return 5 << 8;
    case PageCommand::SaveDefinition:
      return 6 << 8;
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
