// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/page/dom_key_map.h"

#include <cstring>

namespace platform::dom_keys {
namespace {

struct KeyEntry {
  const char* key;
  KeyBytes bytes;
};

constexpr KeyBytes Byte(uint8_t code) { return {KeyBytes::Kind::Byte, code}; }
constexpr KeyBytes Extended(uint8_t scanCode) { return {KeyBytes::Kind::Extended, scanCode}; }

// The keypad's keys are named by what they do: with Num Lock off its 8 is
// "ArrowUp", with it on "8" (text), so they need no table of their own.
constexpr KeyEntry kKeys[] = {
    {"Enter", Byte(0x0D)},         {"Escape", Byte(0x1B)},       {"Backspace", Byte(0x08)},
    {"Tab", Byte(0x09)},           {"ArrowUp", Extended(0x48)},  {"ArrowDown", Extended(0x50)},
    {"ArrowLeft", Extended(0x4B)}, {"ArrowRight", Extended(0x4D)}, {"Delete", Extended(0x53)},
    {"Insert", Extended(0x52)},    {"Home", Extended(0x47)},     {"End", Extended(0x4F)},
    {"PageUp", Extended(0x49)},    {"PageDown", Extended(0x51)}, {"F1", Extended(0x3B)},
    {"F3", Extended(0x3D)},        {"F4", Extended(0x3E)},
    {"F5", Extended(0x3F)},        {"F6", Extended(0x40)},       {"F7", Extended(0x41)},
    {"F8", Extended(0x42)},        {"F9", Extended(0x43)},       {"F10", Extended(0x44)},
    {"F11", Extended(0x85)},  // F2 and F12 are the page's (PageCommandForKeyDown)
};

// Ctrl gives these keys scan codes of their own on the PC. As in the window,
// the keypad's keys keep their plain codes with Ctrl.
constexpr KeyEntry kControlKeys[] = {
    {"ArrowLeft", Extended(0x73)}, {"ArrowRight", Extended(0x74)}, {"ArrowUp", Extended(0x8D)},
    {"ArrowDown", Extended(0x91)}, {"PageUp", Extended(0x84)},     {"PageDown", Extended(0x76)},
};

bool Same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

bool OnKeypad(const char* code) { return code != nullptr && std::strncmp(code, "Numpad", 6) == 0; }

// The letter a..z of a one-letter key name or of a physical key "KeyA";
// 0 when neither is a Latin letter.
char LetterOf(const char* key, const char* code) {
  if (key != nullptr && key[0] != '\0' && key[1] == '\0') {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  if (code != nullptr && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  return 0;
}

}  // namespace

KeyBytes KeyBytesForKeyDown(const char* key, const char* code, Modifiers modifiers) {
  // Ctrl with Alt is AltGr on some systems, which types a character instead.
  if (modifiers.control && !modifiers.alt) {
    const char letter = LetterOf(key, code);
    if (letter != 0) return Byte(static_cast<uint8_t>(letter - 'a' + 1));
    if (!OnKeypad(code)) {
      for (const KeyEntry& entry : kControlKeys) {
        if (Same(key, entry.key)) return entry.bytes;
      }
    }
  }
  for (const KeyEntry& entry : kKeys) {
    if (Same(key, entry.key)) return entry.bytes;
  }
  return {};
}

PageCommand PageCommandForKeyDown(const char* key, Modifiers modifiers) {
  if (Same(key, "F12") || Same(key, "PrintScreen")) {
    return modifiers.shift ? PageCommand::SaveScreenAsSvg : PageCommand::SaveScreen;
  }
  if (Same(key, "F2")) return PageCommand::SaveDefinition;
  // Ctrl with Alt is AltGr on some systems; Enter stays Enter then.
  if (Same(key, "Enter") && modifiers.alt && !modifiers.control) return PageCommand::ToggleFullScreen;
  return PageCommand::None;
}

bool BrowserKeepsKey(const char* key, const char* code, Modifiers modifiers) {
  // The bytes and scan codes the menus, the editing of a value and the
  // questions of the program read (menu.cpp, edit_item.cpp).
  constexpr uint8_t kProgramsBytes[] = {0x04, 0x05, 0x08, 0x0A, 0x0D, 0x13, 0x18, 0x1A, 0x1B};
  constexpr uint8_t kProgramsScanCodes[] = {0x48, 0x50, 0x4B, 0x4D, 0x53, 0x49, 0x51,
                                            0x73, 0x74, 0x8D, 0x91, 0x84, 0x76};
  const KeyBytes bytes = KeyBytesForKeyDown(key, code, modifiers);
  switch (bytes.kind) {
    case KeyBytes::Kind::Byte:
      for (const uint8_t byte : kProgramsBytes) {
        if (bytes.code == byte) return false;
      }
      return true;
    case KeyBytes::Kind::Extended:
      for (const uint8_t scanCode : kProgramsScanCodes) {
        if (bytes.code == scanCode) return false;
      }
      return true;
    case KeyBytes::Kind::None:
      break;
  }
  return false;
}

}  // namespace platform::dom_keys
