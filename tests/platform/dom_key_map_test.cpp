// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keys must give the same bytes as the window's: the same key
// pressed in either reaches the program as the same DOS bytes.

#include "front_ends/page/dom_key_map.h"

#include <gtest/gtest.h>

#include "front_ends/window/sdl_key_map.h"

namespace {

using platform::dom_keys::KeyBytesForKeyDown;
using platform::dom_keys::Modifiers;
using Kind = platform::dom_keys::KeyBytes::Kind;

// The three flags are Ctrl, Alt and Shift, in that order. They are set by position, so a change of
// order in Modifiers would silently change what these tests press.
constexpr Modifiers kNone{};
constexpr Modifiers kCtrl{true, false, false};
constexpr Modifiers kShift{false, false, true};

// Every key of the window's table with the name the browser gives it. The
// keypad's keys with Num Lock off are named by what they do ("ArrowUp"), and
// with it on by their digit, which types text in both.
TEST(DomKeyMap, EveryKeyGivesWhatTheWindowGives) {
  // One key press described twice: `key` and `code` as the browser reports it, by meaning and by
  // physical position, and the SDL key with its modifiers as the window gets it.
  struct Pair {
    const char* key;
    const char* code;
    SDL_Keycode sdlKey;
    // Num Lock is a modifier only on this side. The browser has already worked it into `key`, so
    // the page's call gets no flag for it.
    uint16_t sdlModifiers;
  };
  // Keypad 8 appears twice: without Num Lock it is "ArrowUp" against KMOD_NONE, with it "8"
  // against KMOD_NUM. The physical code is "Numpad8" both times, so only `key` tells the page
  // which one is meant.
  const Pair pairs[] = {
      {"Enter", "Enter", SDLK_RETURN, KMOD_NUM},        {"Enter", "NumpadEnter", SDLK_KP_ENTER, KMOD_NUM},
      {"Escape", "Escape", SDLK_ESCAPE, KMOD_NUM},      {"Backspace", "Backspace", SDLK_BACKSPACE, KMOD_NUM},
      {"Tab", "Tab", SDLK_TAB, KMOD_NUM},               {"ArrowUp", "ArrowUp", SDLK_UP, KMOD_NUM},
      {"ArrowDown", "ArrowDown", SDLK_DOWN, KMOD_NUM},  {"ArrowLeft", "ArrowLeft", SDLK_LEFT, KMOD_NUM},
      {"ArrowRight", "ArrowRight", SDLK_RIGHT, KMOD_NUM}, {"Delete", "Delete", SDLK_DELETE, KMOD_NUM},
      {"Insert", "Insert", SDLK_INSERT, KMOD_NUM},      {"Home", "Home", SDLK_HOME, KMOD_NUM},
      {"End", "End", SDLK_END, KMOD_NUM},               {"PageUp", "PageUp", SDLK_PAGEUP, KMOD_NUM},
      {"PageDown", "PageDown", SDLK_PAGEDOWN, KMOD_NUM}, {"F1", "F1", SDLK_F1, KMOD_NUM},
      {"F2", "F2", SDLK_F2, KMOD_NUM},                  {"F3", "F3", SDLK_F3, KMOD_NUM},
      {"F4", "F4", SDLK_F4, KMOD_NUM},                  {"F5", "F5", SDLK_F5, KMOD_NUM},
      {"F6", "F6", SDLK_F6, KMOD_NUM},                  {"F7", "F7", SDLK_F7, KMOD_NUM},
      {"F8", "F8", SDLK_F8, KMOD_NUM},                  {"F9", "F9", SDLK_F9, KMOD_NUM},
      {"F10", "F10", SDLK_F10, KMOD_NUM},               {"F11", "F11", SDLK_F11, KMOD_NUM},
      {"F12", "F12", SDLK_F12, KMOD_NUM},
      {"ArrowUp", "Numpad8", SDLK_KP_8, KMOD_NONE},     {"ArrowDown", "Numpad2", SDLK_KP_2, KMOD_NONE},
      {"ArrowLeft", "Numpad4", SDLK_KP_4, KMOD_NONE},   {"ArrowRight", "Numpad6", SDLK_KP_6, KMOD_NONE},
      {"Home", "Numpad7", SDLK_KP_7, KMOD_NONE},        {"End", "Numpad1", SDLK_KP_1, KMOD_NONE},
      {"PageUp", "Numpad9", SDLK_KP_9, KMOD_NONE},      {"PageDown", "Numpad3", SDLK_KP_3, KMOD_NONE},
      {"Insert", "Numpad0", SDLK_KP_0, KMOD_NONE},      {"Delete", "NumpadDecimal", SDLK_KP_PERIOD, KMOD_NONE},
      {"Clear", "Numpad5", SDLK_KP_5, KMOD_NONE},       {"8", "Numpad8", SDLK_KP_8, KMOD_NUM},
      {"a", "KeyA", SDLK_a, KMOD_NUM},                  {" ", "Space", SDLK_SPACE, KMOD_NUM},
  };
  for (const Pair& pair : pairs) {
    // Names the pair in a failure message, since the checks in the loop are the same lines for
    // every pair.
    SCOPED_TRACE(std::string(pair.key) + " / " + pair.code);
    const auto page = KeyBytesForKeyDown(pair.key, pair.code, kNone);
    const auto window = platform::sdl_keys::KeyBytesForKeyDown(pair.sdlKey, pair.sdlModifiers);
    // The kinds are compared as numbers, so the page's and the window's enumerators must keep the
    // same values.
    EXPECT_EQ(static_cast<int>(page.kind), static_cast<int>(window.kind));
    EXPECT_EQ(page.code, window.code);
  }
}

// Ctrl gives the arrows and PgUp/PgDn codes of their own in both, Shift
// does not change them; AltGr (Ctrl with Alt) and the keypad's keys keep the
// plain codes.
TEST(DomKeyMap, ModifiedKeysGiveWhatTheWindowGives) {
  struct Pair {
    const char* name;
    const char* key;
    const char* code;
    Modifiers modifiers;
    SDL_Keycode sdlKey;
    uint16_t sdlModifiers;
    // The expected code is written out, so a mistake made alike in both key maps still fails.
    uint8_t scanCode;
  };
  constexpr Modifiers kCtrlShift{true, false, true};
  constexpr Modifiers kCtrlAlt{true, true, false};
  // Left Ctrl with Num Lock on. The Ctrl+Right case uses the right Ctrl instead, so that either
  // one is shown to count.
  constexpr uint16_t kSdlCtrl = KMOD_LCTRL | KMOD_NUM;
  // Ctrl+Up and Ctrl+keypad 8 both arrive as "ArrowUp" with Ctrl held, yet must give 0x8D and
  // 0x48. Only the physical code "Numpad8" separates them, so the page cannot decide from `key`
  // alone. Home has no code of its own with Ctrl and stays 0x47.
  const Pair pairs[] = {
      {"Ctrl+Left", "ArrowLeft", "ArrowLeft", kCtrl, SDLK_LEFT, kSdlCtrl, 0x73},
      {"Ctrl+Right", "ArrowRight", "ArrowRight", kCtrl, SDLK_RIGHT, KMOD_RCTRL | KMOD_NUM, 0x74},
      {"Ctrl+Up", "ArrowUp", "ArrowUp", kCtrl, SDLK_UP, kSdlCtrl, 0x8D},
      {"Ctrl+Down", "ArrowDown", "ArrowDown", kCtrl, SDLK_DOWN, kSdlCtrl, 0x91},
      {"Ctrl+PgUp", "PageUp", "PageUp", kCtrl, SDLK_PAGEUP, kSdlCtrl, 0x84},
      {"Ctrl+PgDn", "PageDown", "PageDown", kCtrl, SDLK_PAGEDOWN, kSdlCtrl, 0x76},
      {"Ctrl+Shift+Up", "ArrowUp", "ArrowUp", kCtrlShift, SDLK_UP, kSdlCtrl | KMOD_LSHIFT, 0x8D},
      {"Shift+PgUp", "PageUp", "PageUp", kShift, SDLK_PAGEUP, KMOD_LSHIFT | KMOD_NUM, 0x49},
      {"Shift+Left", "ArrowLeft", "ArrowLeft", kShift, SDLK_LEFT, KMOD_LSHIFT | KMOD_NUM, 0x4B},
      {"Ctrl+Alt+Up (AltGr)", "ArrowUp", "ArrowUp", kCtrlAlt, SDLK_UP, KMOD_LCTRL | KMOD_RALT | KMOD_NUM, 0x48},
      {"Ctrl+Alt+PgDn (AltGr)", "PageDown", "PageDown", kCtrlAlt, SDLK_PAGEDOWN, KMOD_LCTRL | KMOD_RALT, 0x51},
      {"Ctrl+Home", "Home", "Home", kCtrl, SDLK_HOME, kSdlCtrl, 0x47},
      {"Ctrl+keypad 8", "ArrowUp", "Numpad8", kCtrl, SDLK_KP_8, KMOD_LCTRL, 0x48},
      {"Ctrl+keypad 9", "PageUp", "Numpad9", kCtrl, SDLK_KP_9, KMOD_LCTRL, 0x49},
      {"Ctrl+keypad 4", "ArrowLeft", "Numpad4", kCtrl, SDLK_KP_4, KMOD_LCTRL, 0x4B},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const auto page = KeyBytesForKeyDown(pair.key, pair.code, pair.modifiers);
    const auto window = platform::sdl_keys::KeyBytesForKeyDown(pair.sdlKey, pair.sdlModifiers);
    // The window is held to the literal code first and the page to the window afterwards, so the
    // failing check shows which side has moved.
    EXPECT_EQ(static_cast<int>(window.kind), static_cast<int>(Kind::Extended));
    EXPECT_EQ(window.code, pair.scanCode);
    EXPECT_EQ(static_cast<int>(page.kind), static_cast<int>(window.kind));
    EXPECT_EQ(page.code, window.code);
  }
}

// The byte is the letter's place in the alphabet: C is the third and gives 0x03, Z the
// twenty-sixth and gives 0x1A. Shift makes no difference, but Alt held as well gives nothing,
// because AltGr reports itself as Ctrl with Alt and is used to type characters. A letter without
// Ctrl gives nothing here either, since typed text takes another way in.
TEST(DomKeyMap, CtrlWithALetterGivesItsControlByte) {
  struct Case {
    const char* name;
    const char* key;
    const char* code;
    Modifiers modifiers;
    Kind kind;
    // The expected byte or scan code, 0 where no bytes are expected; the underscore keeps it apart
    // from `code`, the browser's name for the physical key.
    uint8_t code_;
  };
  // The letter in `key` is tried before the position in `code`: "a" on KeyQ gives 0x01, not Q's
  // 0x11. Only when `key` is no Latin letter does the position decide, so KeyS gives 0x13, S being
  // the nineteenth letter. Ctrl+1 has a Latin layout but no letter, and gives nothing.
  const Case cases[] = {
      {"Ctrl+A", "a", "KeyA", kCtrl, Kind::Byte, 0x01},
      {"Ctrl+Z", "z", "KeyZ", kCtrl, Kind::Byte, 0x1A},
      {"Ctrl+Shift+C", "C", "KeyC", {true, false, true}, Kind::Byte, 0x03},
      // The layout's letter counts (AZERTY's A sits on the physical Q).
      {"Ctrl+A on AZERTY", "a", "KeyQ", kCtrl, Kind::Byte, 0x01},
      // A layout without Latin letters: the physical key counts.
      {"Ctrl+Cyrillic ES", "\xD1\x8B", "KeyS", kCtrl, Kind::Byte, 0x13},
      {"Ctrl+Alt+Q (AltGr)", "q", "KeyQ", {true, true, false}, Kind::None, 0},
      {"Alt+A", "a", "KeyA", {false, true, false}, Kind::None, 0},
      {"A", "a", "KeyA", kNone, Kind::None, 0},
      {"Shift+A", "A", "KeyA", kShift, Kind::None, 0},
      {"Ctrl+1", "1", "Digit1", kCtrl, Kind::None, 0},
      {"Ctrl+Enter", "Enter", "Enter", kCtrl, Kind::Byte, 0x0D},
      {"Shift+Up", "ArrowUp", "ArrowUp", kShift, Kind::Extended, 0x48},
      // An input method at work names every key "Process".
      {"input method", "Process", "KeyA", kNone, Kind::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = KeyBytesForKeyDown(c.key, c.code, c.modifiers);
    EXPECT_EQ(static_cast<int>(bytes.kind), static_cast<int>(c.kind));
    // Checked for Kind::None as well, so a key that gives nothing must also leave its code at 0.
    EXPECT_EQ(bytes.code, c.code_);
  }
}

// The page keeps the keys the window keeps, for the same requests; plain
// Enter stays the program's.
TEST(DomKeyMap, PageKeepsTheKeysTheWindowKeeps) {
  using platform::dom_keys::PageCommand;
  using platform::dom_keys::PageCommandForKeyDown;
  using platform::sdl_keys::WindowCommand;
  // Each case holds the same press for page and window with a single expected command, so the two
  // cannot drift apart unnoticed.
  struct Case {
    const char* name;
    const char* key;
    Modifiers modifiers;
    SDL_Keycode sdlKey;
    uint16_t sdlModifiers;
    PageCommand command;
  };
  // Ctrl+Alt+Enter must not toggle full screen although Alt is held: that combination is AltGr,
  // not Alt. Shift only changes the kind of picture F12 saves.
  const Case cases[] = {
      {"F12", "F12", kNone, SDLK_F12, KMOD_NUM, PageCommand::SaveScreen},
      {"Shift+F12", "F12", kShift, SDLK_F12, KMOD_LSHIFT, PageCommand::SaveScreenAsSvg},
      {"Print Screen", "PrintScreen", kNone, SDLK_PRINTSCREEN, KMOD_NUM, PageCommand::SaveScreen},
      {"F2", "F2", kNone, SDLK_F2, KMOD_NUM, PageCommand::SaveDefinition},
      {"Alt+Enter", "Enter", {false, true, false}, SDLK_RETURN, KMOD_LALT, PageCommand::ToggleFullScreen},
      {"Enter", "Enter", kNone, SDLK_RETURN, KMOD_NUM, PageCommand::None},
      {"Ctrl+Alt+Enter (AltGr)", "Enter", {true, true, false}, SDLK_RETURN, KMOD_LCTRL | KMOD_RALT,
       PageCommand::None},
      {"F11", "F11", kNone, SDLK_F11, KMOD_NUM, PageCommand::None},
  };
  // Translates by name, not by number, because the two enumerations do not hold the same commands:
  // the window has Record and the page does not. There is no default branch, so a compiler that
  // warns about unhandled enumerators can point out a new window command.
  const auto asPage = [](WindowCommand command) {
    switch (command) {
      case WindowCommand::SaveScreen: return PageCommand::SaveScreen;
      case WindowCommand::SaveScreenAsSvg: return PageCommand::SaveScreenAsSvg;
      case WindowCommand::SaveDefinition: return PageCommand::SaveDefinition;
      case WindowCommand::ToggleFullScreen: return PageCommand::ToggleFullScreen;
      // F11 records in the window; the page records with its button and
      // leaves F11 to the browser.
      case WindowCommand::Record:
      case WindowCommand::None: break;
    }
    // Reached for Record and None, which is why the F11 case expects None from both sides.
    return PageCommand::None;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page decides from `key` and the modifiers alone; the physical code is not passed.
    EXPECT_EQ(static_cast<int>(PageCommandForKeyDown(c.key, c.modifiers)), static_cast<int>(c.command));
    EXPECT_EQ(static_cast<int>(asPage(platform::sdl_keys::WindowCommandForKeyDown(c.sdlKey, c.sdlModifiers))),
              static_cast<int>(c.command));
  }
}

// The browser keeps the keys the program reads nothing from; the program
// keeps every key it reads.
TEST(DomKeyMap, BrowserKeepsTheKeysTheProgramDoesNotRead) {
  using platform::dom_keys::BrowserKeepsKey;
  struct Case {
    const char* key;
    const char* code;
    Modifiers modifiers;
    // True when the browser is to act on the key, false when the program gets it.
    bool browsers;
  };
  constexpr Modifiers kShiftOnly{false, false, true};
  // Ctrl is decided letter by letter: R, L, F, P, C and V stay with the browser, while E, X, S, D,
  // Z and H go to the program. KeyBytesForKeyDown still gives 0x03 for Ctrl+C, so having bytes
  // does not mean that the program owns the key; BrowserKeepsKey is a separate question. The
  // arrows and page keys are the program's with Ctrl as well as without.
  const Case cases[] = {
      {"Tab", "Tab", kNone, true},          {"Tab", "Tab", kShiftOnly, true},
      {"F1", "F1", kNone, true},            {"F5", "F5", kNone, true},
      {"F11", "F11", kNone, true},          {"Home", "Home", kNone, true},
      {"r", "KeyR", kCtrl, true},           {"l", "KeyL", kCtrl, true},
      {"f", "KeyF", kCtrl, true},           {"p", "KeyP", kCtrl, true},
      {"c", "KeyC", kCtrl, true},           {"v", "KeyV", kCtrl, true},
      {"Enter", "Enter", kNone, false},     {"Escape", "Escape", kNone, false},
      {"Backspace", "Backspace", kNone, false}, {"Delete", "Delete", kNone, false},
      {"ArrowUp", "ArrowUp", kNone, false}, {"ArrowLeft", "ArrowLeft", kCtrl, false},
      {"PageDown", "PageDown", kNone, false}, {"PageUp", "PageUp", kCtrl, false},
      {"e", "KeyE", kCtrl, false},          {"x", "KeyX", kCtrl, false},
      {"s", "KeyS", kCtrl, false},          {"d", "KeyD", kCtrl, false},
      {"z", "KeyZ", kCtrl, false},          {"h", "KeyH", kCtrl, false},
      // Typed characters are the program's, through the page's text input.
      {"a", "KeyA", kNone, false},          {"E", "KeyE", kShiftOnly, false},
  };
  for (const Case& c : cases) {
    // Adds the Ctrl state to the name, because "c" or "s" alone would not tell a shortcut from a
    // typed letter.
    SCOPED_TRACE(std::string(c.key) + (c.modifiers.control ? " with Ctrl" : ""));
    EXPECT_EQ(BrowserKeepsKey(c.key, c.code, c.modifiers), c.browsers);
  }
}

}  // namespace
