// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/window/sdl_key_map.h"

namespace platform {

namespace sdl_keys {
namespace {

struct KeyEntry {
  SDL_Keycode key;
  KeyBytes bytes;
};

constexpr KeyBytes Byte(uint8_t code) { return {KeyBytes::Kind::Byte, code}; }
constexpr KeyBytes Extended(uint8_t scanCode) { return {KeyBytes::Kind::Extended, scanCode}; }

constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, Byte(0x0D)},      {SDLK_KP_ENTER, Byte(0x0D)},    {SDLK_ESCAPE, Byte(0x1B)},
    {SDLK_BACKSPACE, Byte(0x08)},   {SDLK_TAB, Byte(0x09)},         {SDLK_UP, Extended(0x48)},
    {SDLK_DOWN, Extended(0x50)},    {SDLK_LEFT, Extended(0x4B)},    {SDLK_RIGHT, Extended(0x4D)},
    {SDLK_DELETE, Extended(0x53)},  {SDLK_INSERT, Extended(0x52)},  {SDLK_HOME, Extended(0x47)},
    {SDLK_END, Extended(0x4F)},     {SDLK_PAGEUP, Extended(0x49)},  {SDLK_PAGEDOWN, Extended(0x51)},
    {SDLK_F1, Extended(0x3B)},      {SDLK_F3, Extended(0x3D)},      {SDLK_F4, Extended(0x3E)},
    {SDLK_F5, Extended(0x3F)},      {SDLK_F6, Extended(0x40)},      {SDLK_F7, Extended(0x41)},
    {SDLK_F8, Extended(0x42)},      {SDLK_F9, Extended(0x43)},      {SDLK_F10, Extended(0x44)},
    {SDLK_F11, Extended(0x85)},  // F2 and F12 are the window's (WindowCommandForKeyDown)
};

// With Num Lock off the keypad moves the cursor, as on the PC; with it on the
// digits arrive as text.
constexpr KeyEntry kKeypadMovementKeys[] = {
    {SDLK_KP_8, Extended(0x48)}, {SDLK_KP_2, Extended(0x50)},      {SDLK_KP_4, Extended(0x4B)},
    {SDLK_KP_6, Extended(0x4D)}, {SDLK_KP_7, Extended(0x47)},      {SDLK_KP_1, Extended(0x4F)},
    {SDLK_KP_9, Extended(0x49)}, {SDLK_KP_3, Extended(0x51)},      {SDLK_KP_0, Extended(0x52)},
    {SDLK_KP_PERIOD, Extended(0x53)},
};

// Ctrl gives these keys scan codes of their own on the PC.
constexpr KeyEntry kControlKeys[] = {
    {SDLK_LEFT, Extended(0x73)},   {SDLK_RIGHT, Extended(0x74)},    {SDLK_UP, Extended(0x8D)},
    {SDLK_DOWN, Extended(0x91)},   {SDLK_PAGEUP, Extended(0x84)},   {SDLK_PAGEDOWN, Extended(0x76)},
};

}  // namespace

KeyBytes KeyBytesForKeyDown(SDL_Keycode key, uint16_t modifiers) {
  const bool control = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Ctrl with Alt is AltGr on some systems, which types a character instead.
  if (control && !alt && key >= SDLK_a && key <= SDLK_z) {
    return Byte(static_cast<uint8_t>(key - SDLK_a + 1));
  }
  if (control && !alt) {
    for (const KeyEntry& entry : kControlKeys) {
      if (entry.key == key) return entry.bytes;
    }
  }
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) return entry.bytes;
  }
  if ((modifiers & KMOD_NUM) == 0) {
    for (const KeyEntry& entry : kKeypadMovementKeys) {
      if (entry.key == key) return entry.bytes;
    }
  }
  return {};
}

WindowCommand WindowCommandForKeyDown(SDL_Keycode key, uint16_t modifiers) {
  if (key == SDLK_F12 || key == SDLK_PRINTSCREEN) {
    return (modifiers & KMOD_SHIFT) != 0 ? WindowCommand::SaveScreenAsSvg : WindowCommand::SaveScreen;
  }
  if (key == SDLK_F2) return WindowCommand::SaveDefinition;
  if (key == SDLK_F11) return WindowCommand::Record;
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  // Ctrl with Alt is AltGr on some systems; Enter stays Enter then.
  if (enter && (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0) return WindowCommand::ToggleFullScreen;
  return WindowCommand::None;
}

}  // namespace sdl_keys

}  // namespace platform
