// SPDX-License-Identifier: GPL-3.0-or-later
// The animation encoders live in a module of their own
// (zerlin-animation.so, next to the program or in its lib/zerlin folder),
// loaded only by a run that writes an animation: giflib and libwebp would
// otherwise be loaded by every run.

#include "pictures/animation_encoders.h"

#include "system/module_loader.h"

namespace animation_encoders {

const Functions* Load(std::string& error) {
  static const Functions* functions = nullptr;
  static std::string loadError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto entry = reinterpret_cast<FunctionsEntry>(module_loader::FindEntry(kModuleName, kFunctionsEntryName, loadError));
    if (entry != nullptr) functions = entry();
  }
  if (functions == nullptr) error = "the animation writer cannot be loaded: " + loadError;
  return functions;
}

}  // namespace animation_encoders
