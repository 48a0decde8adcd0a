// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mouse.h"

#include <deque>

#include "platform/platform.h"
#include "platform/internal/platform_internal.h"

namespace mouse {
namespace {

constexpr int16_t kNoDriver = 32767;
// More than anyone clicks between two looks of the program; merged motions
// and wheel turns take one place each.
constexpr size_t kMostActions = 64;

struct MouseState {
  bool pointerShown{false};
  int xPx{320};
  int yPx{240};
};
MouseState state;

struct ActionQueue {
  std::deque<Action> actions;
  bool leftHeld{false};
};
ActionQueue queue;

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

void Queue(const Action& action) {
  if (!queue.actions.empty()) {
    Action& last = queue.actions.back();
    if (action.kind == Action::Kind::Drag && last.kind == Action::Kind::Drag) {
      last = action;
      return;
    }
    if (action.kind == Action::Kind::Wheel && last.kind == Action::Kind::Wheel && last.xPx == action.xPx &&
        last.yPx == action.yPx && last.shift == action.shift) {
      last.wheelSteps += action.wheelSteps;
      return;
    }
  }
  if (queue.actions.size() < kMostActions) queue.actions.push_back(action);
}

Action At(Action::Kind kind, int xPx, int yPx) {
  Action action;
  action.kind = kind;
  action.xPx = Clamp(xPx, 0, 639);
  action.yPx = Clamp(yPx, 0, 479);
  return action;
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

bool TakeAction(Action& action) {
  if (queue.actions.empty()) return false;
  action = queue.actions.front();
  queue.actions.pop_front();
  return true;
}

bool ActionWaiting() { return !queue.actions.empty(); }

void ForgetActions() { queue.actions.clear(); }

}  // namespace mouse

namespace platform {

void PointerOverlay(bool& visible, int& xPx, int& yPx) {
  mouse::GetPosition(xPx, yPx);
  visible = mouse::state.pointerShown;
}

void QueuePointerMotion(int xPx, int yPx) {
  if (mouse::queue.leftHeld) mouse::Queue(mouse::At(mouse::Action::Kind::Drag, xPx, yPx));
}

void QueuePointerButton(InputEvent::Button button, bool pressed, int xPx, int yPx) {
  if (button != InputEvent::Button::Left) return;
  // A release without its press (the button went down outside the window)
  // is no action.
  if (!pressed && !mouse::queue.leftHeld) return;
  mouse::queue.leftHeld = pressed;
  mouse::Queue(mouse::At(pressed ? mouse::Action::Kind::Press : mouse::Action::Kind::Release, xPx, yPx));
}

void QueueWheel(int steps, bool shift, int xPx, int yPx) {
  if (steps == 0) return;
  mouse::Action action = mouse::At(mouse::Action::Kind::Wheel, xPx, yPx);
  action.wheelSteps = steps;
  action.shift = shift;
  mouse::Queue(action);
}

void ResetPointerActions() { mouse::queue = mouse::ActionQueue{}; }

}  // namespace platform
