#pragma once
// Key scripts of headless runs: UTF-8 text whose plain characters are typed
// as their CP932 bytes and whose braces name special keys ({Enter}, {Up},
// {Ctrl-A}, {Hex:1E}, {{ for a literal brace) or actions ({Shot:PATH}).

#include <cstdint>
#include <string>
#include <vector>

namespace key_script {

struct Item {
  enum class Kind { Key, Text, Shot };
  Kind kind{Kind::Key};
  std::vector<uint8_t> bytes;  // Key and Text: what one key press delivers
  std::string path;            // Shot: where the screenshot goes
};

// Returns false with a message naming the place of the fault when the
// script cannot be read.
bool Parse(const std::string& script, std::vector<Item>& items, std::string& error);

}  // namespace key_script
