// SPDX-License-Identifier: GPL-3.0-or-later
// Definition files: any file is read into the start-up values, or refused
// with its message (the program would end there), never more.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "fuzz_support.h"
#include "menus/menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/zerlin-fuzz-" + std::to_string(getpid()) + ".fx";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // Enter answers the waits of the parameter errors.
  fuzz_support::Start("{Enter}", path);
  fuzz_support::Run([] {
    menu::InitMenus();
    definition::InitDefinitionScreens();
    definition::BuildDefinitionMenu(definition::NameEntry::Keep);
    definition::CollectDefinition();
  });
  return 0;
}
