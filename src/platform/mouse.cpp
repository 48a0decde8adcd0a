#include "platform/mouse.h"

#include "platform/platform.h"
#include "platform/internal/platform_internal.h"

namespace mouse {
namespace {

constexpr int16_t kNoDriver = 32767;

struct MouseState {
  bool pointerShown{false};
  int xPx{320};
  int yPx{240};
};
MouseState state;

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Takes the latest position the user gave the pointer in the window.
void FollowWindow() {
  int x = 0;
  int y = 0;
  if (platform::TakePointerMotion(x, y)) {
    state.xPx = Clamp(x, 0, 639);
    state.yPx = Clamp(y, 0, 479);
  }
}

}  // namespace

int16_t Reset() {
  const int buttons = platform::CurrentOptions().mouseButtons;
  // A reset hides the pointer and puts it in the middle of the screen.
  state = MouseState{};
  if (buttons == 0) return kNoDriver;
  return static_cast<int16_t>(buttons);
}

void ShowPointer() { state.pointerShown = true; }

void GetPosition(int& x, int& y) {
  FollowWindow();
  x = state.xPx;
  y = state.yPx;
}

void SetPosition(int x, int y) {
  state.xPx = Clamp(x, 0, 639);
  state.yPx = Clamp(y, 0, 479);
  // A motion the program has not taken yet is older than this placement.
  platform::ForgetPointerMotion();
  if (platform::FrontEnd* frontEnd = platform::ActiveFrontEnd()) frontEnd->MovePointer(state.xPx, state.yPx);
}

}  // namespace mouse

namespace platform {

void PointerOverlay(bool& visible, int& xPx, int& yPx) {
  mouse::GetPosition(xPx, yPx);
  visible = mouse::state.pointerShown;
}

}  // namespace platform
