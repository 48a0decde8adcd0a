// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys that type no character must give the bytes a DOS program
// reads from the PC keyboard: control bytes, or 00h and the BIOS scan code.

#include "front_ends/window/sdl_key_map.h"

#include <gtest/gtest.h>

namespace {

using platform::sdl_keys::KeyBytes;
using platform::sdl_keys::KeyBytesForKeyDown;
using Kind = KeyBytes::Kind;

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  uint16_t modifiers;
  Kind kind;
  uint8_t code;
};

void ExpectKeys(const KeyCase* cases, size_t count) {
  for (size_t index = 0; index < count; ++index) {
    const KeyCase& keyCase = cases[index];
    SCOPED_TRACE(keyCase.name);
    const KeyBytes bytes = KeyBytesForKeyDown(keyCase.key, keyCase.modifiers);
    EXPECT_EQ(static_cast<int>(bytes.kind), static_cast<int>(keyCase.kind));
    if (keyCase.kind != Kind::None) {
      EXPECT_EQ(bytes.code, keyCase.code);
    }
  }
}

// Num Lock is on in most sessions, so it is held in the plain cases.
constexpr uint16_t kNum = KMOD_NUM;

TEST(SdlKeyMap, EditingAndFunctionKeysGiveTheirPcCodes) {
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, kNum, Kind::Byte, 0x0D},
      {"keypad Enter", SDLK_KP_ENTER, kNum, Kind::Byte, 0x0D},
      {"Esc", SDLK_ESCAPE, kNum, Kind::Byte, 0x1B},
      {"Backspace", SDLK_BACKSPACE, kNum, Kind::Byte, 0x08},
      {"Tab", SDLK_TAB, kNum, Kind::Byte, 0x09},
      {"Up", SDLK_UP, kNum, Kind::Extended, 0x48},
      {"Down", SDLK_DOWN, kNum, Kind::Extended, 0x50},
      {"Left", SDLK_LEFT, kNum, Kind::Extended, 0x4B},
      {"Right", SDLK_RIGHT, kNum, Kind::Extended, 0x4D},
      {"Delete", SDLK_DELETE, kNum, Kind::Extended, 0x53},
      {"Insert", SDLK_INSERT, kNum, Kind::Extended, 0x52},
      {"Home", SDLK_HOME, kNum, Kind::Extended, 0x47},
      {"End", SDLK_END, kNum, Kind::Extended, 0x4F},
      {"Page Up", SDLK_PAGEUP, kNum, Kind::Extended, 0x49},
      {"Page Down", SDLK_PAGEDOWN, kNum, Kind::Extended, 0x51},
      {"F1", SDLK_F1, kNum, Kind::Extended, 0x3B},
      {"F5", SDLK_F5, kNum, Kind::Extended, 0x3F},
      {"F10", SDLK_F10, kNum, Kind::Extended, 0x44},
      {"F11", SDLK_F11, kNum, Kind::Extended, 0x85},
      // F12 belongs to the window (screen saving), the program never used it.
      {"F12", SDLK_F12, kNum, Kind::None, 0},
      {"Shift+Up", SDLK_UP, kNum | KMOD_LSHIFT, Kind::Extended, 0x48},
      {"Ctrl+Enter", SDLK_RETURN, kNum | KMOD_RCTRL, Kind::Byte, 0x0D},
  };
  ExpectKeys(cases, std::size(cases));
}

TEST(SdlKeyMap, CtrlWithALetterGivesItsControlByte) {
  const KeyCase cases[] = {
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, Kind::Byte, 0x01},
      {"Ctrl+Z", SDLK_z, KMOD_LCTRL, Kind::Byte, 0x1A},
      {"right Ctrl+E", SDLK_e, kNum | KMOD_RCTRL, Kind::Byte, 0x05},
      {"Ctrl+Shift+C", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, Kind::Byte, 0x03},
      // Ctrl with Alt is AltGr on some systems, which types a character.
      {"Ctrl+Alt+Q", SDLK_q, KMOD_LCTRL | KMOD_RALT, Kind::None, 0},
      {"Alt+A", SDLK_a, KMOD_LALT, Kind::None, 0},
      // Characters arrive as text, never from the key itself.
      {"A", SDLK_a, kNum, Kind::None, 0},
      {"Shift+A", SDLK_a, KMOD_LSHIFT, Kind::None, 0},
      {"space", SDLK_SPACE, kNum, Kind::None, 0},
      {"Ctrl+1", SDLK_1, KMOD_LCTRL, Kind::None, 0},
  };
  ExpectKeys(cases, std::size(cases));
}

// Ctrl gives the cursor keys and Page Up / Page Down codes of their own, as
// on the PC; the menu uses them for the view. Other Ctrl keys keep theirs.
TEST(SdlKeyMap, CtrlWithCursorAndPageKeysGivesThePcCodes) {
  const KeyCase cases[] = {
      {"Ctrl+Left", SDLK_LEFT, kNum | KMOD_LCTRL, Kind::Extended, 0x73},
      {"Ctrl+Right", SDLK_RIGHT, kNum | KMOD_RCTRL, Kind::Extended, 0x74},
      {"Ctrl+Up", SDLK_UP, kNum | KMOD_LCTRL, Kind::Extended, 0x8D},
      {"Ctrl+Down", SDLK_DOWN, kNum | KMOD_LCTRL, Kind::Extended, 0x91},
      {"Ctrl+Page Up", SDLK_PAGEUP, kNum | KMOD_LCTRL, Kind::Extended, 0x84},
      {"Ctrl+Page Down", SDLK_PAGEDOWN, kNum | KMOD_LCTRL, Kind::Extended, 0x76},
      {"Ctrl+Shift+Left", SDLK_LEFT, KMOD_LCTRL | KMOD_LSHIFT, Kind::Extended, 0x73},
      {"Ctrl+Delete", SDLK_DELETE, kNum | KMOD_LCTRL, Kind::Extended, 0x53},
      {"Ctrl+Home", SDLK_HOME, kNum | KMOD_LCTRL, Kind::Extended, 0x47},
      // Ctrl with Alt is AltGr: the plain key.
      {"Ctrl+Alt+Left", SDLK_LEFT, KMOD_LCTRL | KMOD_RALT, Kind::Extended, 0x4B},
  };
  ExpectKeys(cases, std::size(cases));
}

TEST(SdlKeyMap, KeypadMovesOnlyWithNumLockOff) {
  const KeyCase cases[] = {
      {"keypad 8", SDLK_KP_8, KMOD_NONE, Kind::Extended, 0x48},
      {"keypad 2", SDLK_KP_2, KMOD_NONE, Kind::Extended, 0x50},
      {"keypad 4", SDLK_KP_4, KMOD_NONE, Kind::Extended, 0x4B},
      {"keypad 6", SDLK_KP_6, KMOD_NONE, Kind::Extended, 0x4D},
      {"keypad 7", SDLK_KP_7, KMOD_NONE, Kind::Extended, 0x47},
      {"keypad 1", SDLK_KP_1, KMOD_NONE, Kind::Extended, 0x4F},
      {"keypad 9", SDLK_KP_9, KMOD_NONE, Kind::Extended, 0x49},
      {"keypad 3", SDLK_KP_3, KMOD_NONE, Kind::Extended, 0x51},
      {"keypad 0", SDLK_KP_0, KMOD_NONE, Kind::Extended, 0x52},
      {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, Kind::Extended, 0x53},
      {"keypad 5", SDLK_KP_5, KMOD_NONE, Kind::None, 0},
      // With Num Lock on the digits arrive as text.
      {"keypad 8, Num Lock", SDLK_KP_8, kNum, Kind::None, 0},
      {"keypad point, Num Lock", SDLK_KP_PERIOD, kNum, Kind::None, 0},
  };
  ExpectKeys(cases, std::size(cases));
}

// Keys the window keeps: the program must not also get them (Alt+Enter must
// not run a menu command), and plain Enter must stay the program's.
TEST(SdlKeyMap, WindowCommandsAreTakenByTheWindow) {
  using platform::sdl_keys::WindowCommand;
  using platform::sdl_keys::WindowCommandForKeyDown;
  struct Case {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    WindowCommand command;
  };
  const Case cases[] = {
      {"F12", SDLK_F12, kNum, WindowCommand::SaveScreen},
      {"Shift+F12", SDLK_F12, KMOD_LSHIFT, WindowCommand::SaveScreenAsSvg},
      {"right Shift+Print Screen", SDLK_PRINTSCREEN, KMOD_RSHIFT | kNum, WindowCommand::SaveScreenAsSvg},
      {"Print Screen", SDLK_PRINTSCREEN, kNum, WindowCommand::SaveScreen},
      {"F2", SDLK_F2, kNum, WindowCommand::SaveDefinition},
      {"Alt+Enter", SDLK_RETURN, kNum | KMOD_LALT, WindowCommand::ToggleFullScreen},
      {"right Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, WindowCommand::ToggleFullScreen},
      {"Enter", SDLK_RETURN, kNum, WindowCommand::None},
      {"Ctrl+Alt+Enter (AltGr)", SDLK_RETURN, KMOD_LCTRL | KMOD_RALT, WindowCommand::None},
      {"F11", SDLK_F11, kNum, WindowCommand::Record},
      {"Shift+F11", SDLK_F11, KMOD_LSHIFT, WindowCommand::Record},
      {"Alt+A", SDLK_a, KMOD_LALT, WindowCommand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(WindowCommandForKeyDown(c.key, c.modifiers)), static_cast<int>(c.command));
  }
}

}  // namespace
