// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the page's key presses become the bytes a DOS program reads, in the
// spirit of the window's key map: keys that type a character are left to the
// page's text input (so that keyboard layouts and input methods work); this
// covers the keys that type none. Keys are named as the browser names them
// (the `key` of a keyboard event: "Enter", "ArrowUp", "F1", "a").

#include <cstdint>

#include "platform/internal/key_bytes.h"

namespace platform::dom_keys {

using KeyBytes = platform::KeyBytes;

// The modifier keys held with a key press.
struct Modifiers {
  bool control{false};
  bool alt{false};
  bool shift{false};
};

// The bytes a key press gives. `key` is the event's key, `code` its physical
// key ("KeyA"): Ctrl with a letter is taken from the physical key when the
// layout names the key otherwise (Cyrillic, Greek).
KeyBytes KeyBytesForKeyDown(const char* key, const char* code, Modifiers modifiers);

// Keys the page keeps for itself, as the window does: F12 and Print Screen
// save the screen (with Shift as SVG), F2 saves the definition (the program
// never used either), Alt+Enter switches full screen on and off. The program
// does not see them.
enum class PageCommand { None, SaveScreen, SaveScreenAsSvg, SaveDefinition, ToggleFullScreen };
PageCommand PageCommandForKeyDown(const char* key, Modifiers modifiers);

// Keys whose bytes the program reads nothing from, left to the browser as
// its own: Tab and Shift+Tab (to the page's controls), the F-keys (F1 help,
// F5 reload, F11 full screen ...), Home, End, Insert, and Ctrl with a letter
// the menus and the editing do not take (Ctrl+C, Ctrl+V, Ctrl+R, Ctrl+L,
// Ctrl+F, Ctrl+P ...). The program's are Enter, Esc, Backspace, Del, the
// arrows (with Ctrl too), PgUp and PgDn (with Ctrl too), and Ctrl with D, E,
// H, J, M, S, X or Z.
bool BrowserKeepsKey(const char* key, const char* code, Modifiers modifiers);

}  // namespace platform::dom_keys
