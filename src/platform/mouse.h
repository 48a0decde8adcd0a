// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse driver.
//
// Choices made where the behaviour was left open:
// - The pointer is an arrow drawn by the window over the picture, never into
//   the framebuffer. It follows the real mouse inside the window.
// - The driver reports two buttons unless the option --mouse-buttons says
//   otherwise (0 stands for "no driver", which reports 32767).
// - What the user does with the left button and the wheel is kept for the
//   program as actions, in order, whether or not the pointer is shown. While
//   the button is held, a motion replaces the one before it that the program
//   has not taken yet, and notches of the wheel at one place in a row are
//   added up: a program that draws slower than the hand moves gets the
//   latest place, never a backlog. Actions that come while the program waits
//   for a key (a message, a number being typed) are dropped: only the menu
//   listens to the mouse.

#include <cstdint>

namespace mouse {

// Resets the driver: the number of buttons, or 32767 when no driver answers.
int16_t Reset();
void ShowPointer();
// Pointer position in screen pixels (0..639, 0..479).
void GetPosition(int& x, int& y);
void SetPosition(int x, int y);

struct Action {
  enum class Kind : uint8_t {
    Press,    // the left button went down
    Drag,     // the pointer moved while the left button is down
    Release,  // the left button came up
    Wheel,    // the wheel turned
  };
  Kind kind{Kind::Press};
  int xPx{0};  // where the pointer is, in screen pixels
  int yPx{0};
  int wheelSteps{0};  // Wheel: notches, more than 0 away from the user
  bool shift{false};  // Wheel: Shift was held
};

// Takes the oldest action; false when there is none. Never waits.
bool TakeAction(Action& action);
bool ActionWaiting();
// Drops the actions not taken yet (the program was not listening).
void ForgetActions();

}  // namespace mouse
