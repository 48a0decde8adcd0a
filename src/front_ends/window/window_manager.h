// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window system does with a request to show a window full screen.

#include <SDL.h>

namespace platform::window_manager {

// Whether something on the window's display makes it full screen on
// request. On X11 that is a window manager that says it does; without one a
// request is never answered, and the window stays as it was while SDL takes
// it to cover the display. Other window systems always answer.
bool MakesWindowsFullScreen(SDL_Window* window);

}  // namespace platform::window_manager
