// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's modules (the window, the vector writer) live next to it or
// in its lib/zerlin folder, and are loaded only by the runs that need them:
// each brings many libraries of its own.

#include <string>

namespace module_loader {

// The entry `entryName` of the module `moduleName`, loaded for the rest of
// the run; null with the reason in `error` when it cannot be found.
void* FindEntry(const char* moduleName, const char* entryName, std::string& error);

}  // namespace module_loader
