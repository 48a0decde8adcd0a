// SPDX-License-Identifier: GPL-3.0-or-later
// The page loads no modules: what the program would load from one (the
// vector writer) is not on the page, and asking for it says so.

#include "system/module_loader.h"

namespace module_loader {

void* FindEntry(const char* moduleName, const char*, std::string& error) {
  error = std::string(moduleName) + " is not on the page (the page loads no modules)";
  return nullptr;
}

}  // namespace module_loader
