// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/in_process.h"

#include "platform/graphics.h"
#include "platform/platform.h"
#include "front_ends/front_ends.h"
#include "support/screen_text.h"

namespace test_support {
namespace {

// A type of its own, so that the catch in RunUntilKeysUsedUp takes no other exception.
struct KeysUsedUp {};

// Called when the key script ends; the throw unwinds the program's code, however deeply nested,
// back to RunUntilKeysUsedUp.
[[noreturn]] void ThrowKeysUsedUp() { throw KeysUsedUp{}; }

// Copies the screen row by row: pixel (x, y) is at y * 640 + x.
std::vector<uint8_t> CurrentScreen() {
  std::vector<uint8_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint8_t>(graphics::ReadPixel(x, y));
  return pixels;
}

}  // namespace

void StartHeadless(const std::string& keys, const std::vector<std::string>& arguments, int mouseButtons) {
  platform::Options options;
  options.headless = true;
  options.keyScript = keys;
  options.clock = "2026-12-19 06:08";
  options.mouseButtons = mouseButtons;
  std::vector<const char*> pointers;
  // These pointers borrow the caller's strings and do not outlive them.
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  front_ends::Install();
  platform::StartWithOptions(options, static_cast<int>(pointers.size()), pointers.data());
  platform::SetScriptEndHandler(ThrowKeysUsedUp);
  graphics::SetVideoMode(18);
}

void TypeMoreKeys(const std::string& keys) { platform::AddToKeyScript(keys); }

// True when the body was cut short because the keys ran out, false when it returned by itself.
// Other exceptions pass through.
bool RunUntilKeysUsedUp(const std::function<void()>& body) {
  try {
    body();
  } catch (const KeysUsedUp&) {
    return true;
  }
  return false;
}

std::string ScreenRow(int row) {
  // Only trailing blanks are cut, so columns keep their place and a blank row gives an empty
  // string.
  std::string text = screen_text::CellRowText(CurrentScreen().data(), row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string WholeScreen() { return screen_text::ScreenText(CurrentScreen().data()); }

int CellColourAt(int column, int row) { return screen_text::CellColour(CurrentScreen().data(), column, row); }

}  // namespace test_support
