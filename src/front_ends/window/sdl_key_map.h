// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the window's key presses become the bytes a DOS program reads. Keys
// that type a character are left to the window's text input (so that keyboard
// layouts and input methods work); this covers the keys that type none.

#include <SDL.h>

#include <cstdint>

#include "platform/internal/key_bytes.h"

namespace platform::sdl_keys {

using KeyBytes = platform::KeyBytes;

// The bytes a key press gives; `modifiers` are the SDL_Keymod bits held.
KeyBytes KeyBytesForKeyDown(SDL_Keycode key, uint16_t modifiers);

// Keys the window keeps for itself: F12 and Print Screen save the screen
// (with Shift as SVG), F2 saves the definition, F11 starts and ends a
// recording of the screen (the program never used these), Alt+Enter
// switches full screen on and off. The program does not see them.
enum class WindowCommand { None, SaveScreen, SaveScreenAsSvg, SaveDefinition, Record, ToggleFullScreen };
WindowCommand WindowCommandForKeyDown(SDL_Keycode key, uint16_t modifiers);

}  // namespace platform::sdl_keys
