// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "platform/internal/cursor_shape.h"
#include "screen/console_device.h"
#include "screen/cp932.h"
#include "screen/framebuffer.h"
#include "platform/internal/front_end.h"
#include "platform/internal/platform_internal.h"
#include "front_ends/front_ends.h"
#include "screen/palette.h"
#include "platform/internal/pointer_shape.h"
#include "platform/printer.h"
#include "screen/screen_size.h"
#include "front_ends/page/dom_key_map.h"
#include "screen/font.h"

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
int zerlin_page_late_glyphs(const uint8_t** bytes, size_t* size);
void zerlin_page_tone(int frequencyHz, int durationMs);
void zerlin_page_move_pointer(int xPx, int yPx);
void zerlin_page_note(const char* utf8Text);
void zerlin_page_text(const char* utf8Rows);
void zerlin_page_title(const char* utf8Name);
void zerlin_page_close();
}

namespace platform {
namespace {

constexpr int kPixelCount = framebuffer::kWidthPx * framebuffer::kHeightPx;
// A busy program lets the page draw and take keys about once a frame.
constexpr double kYieldIntervalMs = 16.0;
constexpr int kEventFields = 4;
constexpr int kTextBytes = 256;

// The kinds of the page's events; the page's side (web_front_end.js) takes
// their numbers from zerlin_page_facts.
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

struct NamedNumber {
  const char* name;
  int number;
};

constexpr NamedNumber kPageEventNames[] = {
    {"KEY", kPageKey},
    {"EXTENDED_KEY", kPageExtendedKey},
    {"TEXT", kPageText},
    {"POINTER_MOTION", kPagePointerMotion},
    {"QUIT", kPageQuit},
    {"SAVE_SCREEN_AS_SVG", kPageSaveScreenAsSvg},
    {"SAVE_DEFINITION", kPageSaveDefinition},
    {"POINTER_BUTTON", kPagePointerButton},
    {"WHEEL", kPageWheel},
    {"SAVE_SCREEN", kPageSaveScreen},
};

// What a key pressed on the page is (zerlin_page_classify_key), in the bits
// above the key's byte.
enum KeyAnswer {
  kAnswerNotTheProgramsKey = 0,
  kAnswerByte = 1,
  kAnswerExtendedKey = 2,
  kAnswerSaveScreen = 3,
  kAnswerToggleFullScreen = 4,
  kAnswerSaveScreenAsSvg = 5,
  kAnswerSaveDefinition = 6,
};

constexpr NamedNumber kKeyAnswerNames[] = {
    {"ANSWER_NONE", kAnswerNotTheProgramsKey},
    {"ANSWER_BYTE", kAnswerByte},
    {"ANSWER_EXTENDED_KEY", kAnswerExtendedKey},
    {"ANSWER_SAVE_SCREEN", kAnswerSaveScreen},
    {"ANSWER_TOGGLE_FULL_SCREEN", kAnswerToggleFullScreen},
    {"ANSWER_SAVE_SCREEN_AS_SVG", kAnswerSaveScreenAsSvg},
    {"ANSWER_SAVE_DEFINITION", kAnswerSaveDefinition},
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

// The glyphs not built in come from the site: text that needs one before
// they have come waits for them (the page runs no code of the program
// meanwhile), so a screen never shows a glyph in place of another.
bool LoadLateGlyphs(const uint8_t** bytes, size_t* size) { return zerlin_page_late_glyphs(bytes, size) != 0; }

class PageFrontEnd final : public FrontEnd {
 public:
  bool Open(std::string&) override {
    font::SetLateGlyphLoader(LoadLateGlyphs);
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
    // The console's rows as text, for screen readers: handed over only
    // when the text changed.
    if (!textShownOnce_ || console_device::TextVersion() != textVersion_) {
      textShownOnce_ = true;
      textVersion_ = console_device::TextVersion();
      std::string rows;
      for (int row = 0; row < console_device::kRows; ++row) {
        if (row > 0) rows += '\n';
        rows += cp932::ToUtf8(console_device::RowText(row));
      }
      zerlin_page_text(rows.c_str());
    }
    // The page's title shows the Name.
    std::string name = DefinitionName();
    if (!nameShownOnce_ || name != name_) {
      nameShownOnce_ = true;
      name_ = std::move(name);
      zerlin_page_title(name_.c_str());
    }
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
  bool textShownOnce_{false};
  uint32_t textVersion_{0};
  bool nameShownOnce_{false};
  std::string name_;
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

// What the page's side needs to know of this one, as a JSON object: the
// screen's and a cell's size, the 16 colours (0xRRGGBB, for what the page
// draws itself), the console cursor, the pointer's shape, the program's
// numbers of the mouse's buttons by the browser's (0 left, 1 middle, 2
// right), the name the printer's stream is offered under, the kinds of
// events it hands over and of the answers to a key, and the glyphs of the
// menus' markers (* at the main menu's current entry, # at a sub-menu's), by
// which a tap on an entry finds where the marker is.
EMSCRIPTEN_KEEPALIVE const char* zerlin_page_facts() {
  static const std::string facts = [] {
    std::string json = "{\"WIDTH\":" + std::to_string(screen::kWidthPx) +
                       ",\"HEIGHT\":" + std::to_string(screen::kHeightPx) +
                       ",\"CELL_WIDTH\":" + std::to_string(screen::kCellWidthPx) +
                       ",\"CELL_HEIGHT\":" + std::to_string(screen::kCellHeightPx) + ",\"PALETTE\":[";
    const char* separator = "";
    for (const uint32_t colour : palette::kColours) {
      json += separator + std::to_string(colour);
      separator = ",";
    }
    json += "],\"CURSOR_TOP\":" + std::to_string(platform::kCursorTopPx) +
            ",\"CURSOR_HEIGHT\":" + std::to_string(platform::kCursorHeightPx) +
            ",\"CURSOR_COLOUR\":" + std::to_string(platform::kCursorColour) +
            ",\"BLINK_MS\":" + std::to_string(platform::kCursorBlinkMs) + ",\"POINTER_SHAPE\":[";
    separator = "";
    for (const char* row : platform::kPointerShape) {
      json += separator + std::string("\"") + row + "\"";
      separator = ",";
    }
    using Button = platform::InputEvent::Button;
    json += "],\"BUTTONS\":[";
    separator = "";
    for (const Button button : {Button::Left, Button::Middle, Button::Right}) {
      json += separator + std::to_string(static_cast<int>(button));
      separator = ",";
    }
    json += "],\"MARKER_GLYPHS\":{";
    separator = "";
    for (const char marker : {'*', '#'}) {
      json += separator + std::string("\"") + marker + "\":[";
      const uint8_t* glyph = font::SingleByteGlyphs() + static_cast<uint8_t>(marker) * screen::kCellHeightPx;
      for (int row = 0; row < screen::kCellHeightPx; ++row) json += (row ? "," : "") + std::to_string(glyph[row]);
      json += "]";
      separator = ",";
    }
    json += std::string("},\"PRINTOUT_NAME\":\"") + printer::kDefaultTargetPath + "\"";
    for (const auto& [name, kind] : platform::kPageEventNames) json += ",\"" + std::string(name) + "\":" + std::to_string(kind);
    for (const auto& [name, kind] : platform::kKeyAnswerNames) json += ",\"" + std::string(name) + "\":" + std::to_string(kind);
    return json + "}";
  }();
  return facts.c_str();
}

// The definition as F2 saves it, written by the program's own writer to
// `path` of the page's files (the page reads it back for a link). Returns
// the empty text when it was written, else why not (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* zerlin_page_write_definition(const char* path) {
  static std::string report;
  report.clear();
  if (!platform::SaveDefinitionNow(path, report)) return report.empty() ? "no definition yet" : report.c_str();
  report.clear();
  return report.c_str();
}

EMSCRIPTEN_KEEPALIVE char* zerlin_page_key_name() { return keyName; }
EMSCRIPTEN_KEEPALIVE char* zerlin_page_key_code() { return keyCode; }
EMSCRIPTEN_KEEPALIVE int zerlin_page_key_name_bytes() { return sizeof keyName; }

// A KeyAnswer in the bits above the low eight, the byte or scan code (of
// kAnswerByte and kAnswerExtendedKey) in them.
EMSCRIPTEN_KEEPALIVE int zerlin_page_classify_key(int control, int alt, int shift) {
  using namespace platform::dom_keys;
  const Modifiers modifiers{control != 0, alt != 0, shift != 0};
  switch (PageCommandForKeyDown(keyName, modifiers)) {
    case PageCommand::SaveScreen:
      return platform::kAnswerSaveScreen << 8;
    case PageCommand::ToggleFullScreen:
      return platform::kAnswerToggleFullScreen << 8;
    case PageCommand::SaveScreenAsSvg:
      return platform::kAnswerSaveScreenAsSvg << 8;
    case PageCommand::SaveDefinition:
      return platform::kAnswerSaveDefinition << 8;
    case PageCommand::None:
      break;
  }
  if (BrowserKeepsKey(keyName, keyCode, modifiers)) return platform::kAnswerNotTheProgramsKey;
  const KeyBytes bytes = KeyBytesForKeyDown(keyName, keyCode, modifiers);
  switch (bytes.kind) {
    case KeyBytes::Kind::Byte:
      return platform::kAnswerByte << 8 | bytes.code;
    case KeyBytes::Kind::Extended:
      return platform::kAnswerExtendedKey << 8 | bytes.code;
    case KeyBytes::Kind::None:
      break;
  }
  return platform::kAnswerNotTheProgramsKey;
}

}  // extern "C"
