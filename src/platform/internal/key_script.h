#pragma once
// Key scripts of headless runs: UTF-8 text whose plain characters are typed
// as their CP932 bytes and whose braces name special keys ({Enter}, {Up},
// {Ctrl-A}, {Hex:1E}, {{ for a literal brace) or actions ({Shot:PATH},
// {SaveDef}, {SaveDef:PATH}).

#include <cstdint>
#include <string>
#include <vector>

namespace key_script {

// {Busy:K} or {Busy:K:N} is a key pressed while the program is at work: it
// is typed when the program checks for a key while busy for the N-th time
// from here (default 1), or at its next wait for a key if that comes first.
// K is one character or a key name ({Busy:E}, {Busy:Esc:3}).
// {SaveDef} saves the definition to a new file named after it in the
// current folder, {SaveDef:PATH} to exactly PATH.
struct Item {
  enum class Kind { Key, Text, Shot, Busy, SaveDefinition };
  Kind kind{Kind::Key};
  std::vector<uint8_t> bytes;  // Key, Text and Busy: what one key press delivers
  std::string path;            // Shot: where the screenshot goes; SaveDefinition: where the
                               // definition file goes (empty: named after the definition)
  int busyChecks{0};           // Busy: the busy check that types it
};

// Returns false with a message naming the place of the fault when the
// script cannot be read.
bool Parse(const std::string& script, std::vector<Item>& items, std::string& error);

}  // namespace key_script
