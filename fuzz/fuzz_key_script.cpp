// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts: any text either parses or gives an error naming its place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "front_ends/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<key_script::Item> items;
  std::string error;
  if (!key_script::Parse(std::string(reinterpret_cast<const char*>(data), size), items, error) && error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
