// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the platform asks of a front end: peers for the window (SDL), the
// page and headless runs (the key script). Only the platform layer sees
// this interface.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Things the window shows over the framebuffer without painting them into it.
struct Overlay {
  bool cursorVisible{false};
  int cursorColumn{0};
  int cursorRow{0};
  bool pointerVisible{false};
  int pointerXPx{0};
  int pointerYPx{0};

  bool operator==(const Overlay&) const = default;
};

// One thing that happened at the front end, reported as it is: the platform
// turns it into what the program sees (keyboard bytes, CP932 text, the
// pointer's place, the end of the run, the files asked for).
struct InputEvent {
  enum class Kind : uint8_t {
    Key,             // `code`: one byte as DOS delivers it (0Dh Enter, 1Bh Esc, 01h..1Ah Ctrl-A..Z)
    ExtendedKey,     // `code`: the scan code of a key DOS delivers as 00h + code (48h Up, 50h Down ...)
    Text,            // `text`: typed text, an input method's included, as UTF-8
    PointerMotion,   // `xPx`, `yPx`: the pointer over the screen, in screen pixels (0..639, 0..479)
    PointerButton,   // `button` went down (`pressed`) or up, the pointer at `xPx`, `yPx`
    Wheel,           // the wheel turned `steps` notches (more than 0: away from the user), `shift`
                     // held, the pointer at `xPx`, `yPx`
    Quit,            // the user closed the window or left the page
    SaveScreen,      // the user asked for the screen as a picture (F12, Print Screen)
    SaveScreenAsSvg, // the same as a vector picture (Shift+F12)
    SaveDefinition,  // the user asked for the definition as a file (F2)
    Record,          // the user started recording the screens shown, or ended it (F11): the
                     // recording goes to a file named by the date and time
    // What a key script asks for: the run ends with status 1 when such a
    // file is not written, and standard error says why.
    WriteScreenshot,  // `text`: the screen as a PNG to this path
    WriteDefinition,  // `text`: the definition to this path (empty: a new file named after it)
    StartRecording,   // the screens shown from now on are recorded
    WriteRecording,   // `text`: the recording ends and goes to this path as an animated GIF
    EndOfInput,       // nothing more will come while the program waits: the run ends
  };
  // The buttons of a mouse, as a pointing device numbers them.
  enum class Button : uint8_t { Left = 1, Middle = 2, Right = 3 };

  Kind kind{Kind::Key};
  uint8_t code{0};
  std::string text;
  int xPx{0};
  int yPx{0};
  Button button{Button::Left};
  bool pressed{false};
  int steps{0};
  bool shift{false};

  static InputEvent Of(Kind kind) {
    InputEvent event;
    event.kind = kind;
    return event;
  }
  static InputEvent KeyByte(Kind kind, uint8_t code) {
    InputEvent event = Of(kind);
    event.code = code;
    return event;
  }
  static InputEvent TypedText(std::string utf8) {
    InputEvent event = Of(Kind::Text);
    event.text = std::move(utf8);
    return event;
  }
  static InputEvent WriteTo(Kind kind, std::string path) {
    InputEvent event = Of(kind);
    event.text = std::move(path);
    return event;
  }
  static InputEvent Motion(int xPx, int yPx) {
    InputEvent event = Of(Kind::PointerMotion);
    event.xPx = xPx;
    event.yPx = yPx;
    return event;
  }

  static InputEvent ButtonChange(Button button, bool pressed, int xPx, int yPx) {
    InputEvent event = Motion(xPx, yPx);
    event.kind = Kind::PointerButton;
    event.button = button;
    event.pressed = pressed;
    return event;
  }
  static InputEvent WheelTurn(int steps, bool shift, int xPx, int yPx) {
    InputEvent event = Motion(xPx, yPx);
    event.kind = Kind::Wheel;
    event.steps = steps;
    event.shift = shift;
    return event;
  }

  bool operator==(const InputEvent&) const = default;
};

// A front end only reports what happened and shows what it is given; it
// calls nothing of the program. Choices made where the behaviour was left
// open:
// - Input is never lost and never invented: every key, text and request
//   the user gave is reported once, in order.
// - A tone never holds the caller up; tones follow one another.
// - The overlay is drawn over the shown picture only, never into the
//   framebuffer, so screenshots and read-back pixels leave it out.
// - Between the program's looks the front end keeps its display alive
//   itself (a cover, a resize, the cursor's blink).
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Opens the display. Returns false and fills `reason` (the window system's
  // own words) when there is none.
  virtual bool Open(std::string& reason) = 0;

  // Shows the 640 x 480 colour numbers (row by row, 0..15) with the overlay
  // over them. Called whenever either changed and the program is about to
  // wait or to sound a tone; `pixels` is read only during the call.
  virtual void Present(const uint8_t* pixels, const Overlay& overlay) = 0;

  // Waits until something happens or `timeoutMs` pass, whichever comes
  // first, and appends what happened to `events`, oldest first. Never waits
  // longer, and uses no processor time while it waits; the caller looks
  // again when nothing came.
  virtual void WaitEvents(int timeoutMs, std::vector<InputEvent>& events) = 0;

  // Appends what happened already, without waiting. A busy program may ask
  // far more often than anyone types: the front end may look at its input
  // only every few milliseconds.
  virtual void PollEvents(std::vector<InputEvent>& events) = 0;

  // A busy program's check for a key between pieces of its work (E to stop
  // a drawing). It is a poll like any other, except for a front end that
  // types keys at the program's own looks (a key script counts these).
  virtual void PollEventsWhileBusy(std::vector<InputEvent>& events) { PollEvents(events); }

  // Starts a tone and returns at once; it sounds after any tone still
  // sounding. Silent where there is no sound.
  virtual void StartTone(int frequencyHz, int durationMs) = 0;

  // The program put the mouse pointer at this screen pixel. While the real
  // pointer is over the display it is moved there too, so the two agree.
  virtual void MovePointer(int xPx, int yPx) = 0;

  // A short note for the user outside the 640 x 480 screen (a window's
  // title bar), UTF-8: "screen saved as ...". It goes away after a few
  // seconds.
  virtual void ShowNote(const std::string& noteUtf8) = 0;

  // A word for the user that stays outside the screen while something goes
  // on ("recording"), UTF-8; empty takes it away. A note shows over it for
  // its few seconds. Nowhere to show it: nothing.
  virtual void ShowStatus(const std::string&) {}

  virtual void Close() = 0;
};

// The null peer: nothing to show, nothing to hear, nobody at it.
class NullFrontEnd : public FrontEnd {
 public:
  bool Open(std::string&) override { return true; }
  void Present(const uint8_t*, const Overlay&) override {}
  void WaitEvents(int, std::vector<InputEvent>&) override {}
  void PollEvents(std::vector<InputEvent>&) override {}
  void StartTone(int, int) override {}
  void MovePointer(int, int) override {}
  void ShowNote(const std::string&) override {}
  void Close() override {}
};

// What makes the front end of a run: the front ends' room hands these down
// (front_ends::Install) before the screen is opened. `window` for window
// runs (the page's build: the page), `headless` for headless runs.
// `showFailure` shows a message window (UTF-8 title and text) and returns
// when it is closed, or at once when none can be shown; null where there is
// none (the page says everything on the page).
using FrontEndMaker = std::unique_ptr<FrontEnd> (*)(const Options& options);
using FailureShower = void (*)(const std::string& title, const std::string& text);
struct FrontEndMakers {
  FrontEndMaker window{nullptr};
  FrontEndMaker headless{nullptr};
  FailureShower showFailure{nullptr};
};
void SetFrontEndMakers(const FrontEndMakers& makers);

}  // namespace platform
