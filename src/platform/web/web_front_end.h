#pragma once
// The front end of the web page (see web_front_end.cpp).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/front_end.h"

namespace platform::web {

// One thing that happened on the page. (Until the platform takes events
// itself, the page's bridge below turns them into the services.)
struct InputEvent {
  enum class Kind : uint8_t {
    Key,            // `code`: one byte as DOS delivers it
    ExtendedKey,    // `code`: the scan code of a key DOS delivers as 00h + code
    Text,           // `text`: typed text (input method included) as UTF-8
    PointerMotion,  // `xPx`, `yPx`: the pointer over the screen, in screen pixels
    PointerButton,  // `button` (1 left, 2 middle, 3 right), `pressed`, `xPx`, `yPx`
    Wheel,          // `wheelSteps` (+ away from the user), `shift`, `xPx`, `yPx`
    Quit,           // the user left the page
  };
  Kind kind{Kind::Key};
  uint8_t code{0};
  std::string text;
  int xPx{0};
  int yPx{0};
  int button{0};
  bool pressed{false};
  int wheelSteps{0};
  bool shift{false};
};

class Page {
 public:
  bool Open();
  void Present(const uint8_t* pixels, const Overlay& overlay);
  void WaitEvents(int timeoutMs, std::vector<InputEvent>& events);
  void PollEvents(std::vector<InputEvent>& events);
  void StartTone(int frequencyHz, int durationMs);
  void ShowNote(const std::string& utf8Text);
  void Close();

 private:
  void TakeEvents(std::vector<InputEvent>& events);

  std::array<uint8_t, 640 * 480> shown_{};
  std::array<uint32_t, 640 * 480> canvas_{};
  bool shownOnce_{false};
  double lastYieldMs_{0.0};
};

}  // namespace platform::web
