#pragma once
// The mouse driver.
//
// Choices made where the behaviour was left open:
// - The pointer is an arrow drawn by the window over the picture, never into
//   the framebuffer. It follows the real mouse inside the window.
// - The driver reports two buttons unless the option --mouse-buttons says
//   otherwise (0 stands for "no driver", which reports 32767).

#include <cstdint>

namespace mouse {

// Resets the driver: the number of buttons, or 32767 when no driver answers.
int16_t Reset();
void ShowPointer();
// Pointer position in screen pixels (0..639, 0..479).
void GetPosition(int& x, int& y);
void SetPosition(int x, int y);

}  // namespace mouse
