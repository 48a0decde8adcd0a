// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/script/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "screen/cp932.h"

namespace key_script {
namespace {

// Turns the script text into a flat list of items in one pass from left to right, which the
// players then step through. Parse cuts the text into plain characters and brace names. ParseName
// tries a brace name as a key first, then as a mouse move, busy key or action. Its helpers return
// false for a name they can't read and fill `range` only when the form is right but a value is
// not, so Parse can word the two errors apart.
struct NamedKey {
  const char* name;
  uint8_t first;
  // An int, so that -1 lies outside the byte values 0 to 255.
  int second;  // -1 when the key is one byte
};

// Matched exactly, case included. A first byte of 0x00 announces a second one, so {Up} delivers
// 0x00 and then 0x48 in a single press.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x0D, -1}, {"Esc", 0x1B, -1},    {"BS", 0x08, -1},    {"Tab", 0x09, -1},
    {"Up", 0x00, 0x48},  {"Down", 0x00, 0x50}, {"Left", 0x00, 0x4B}, {"Right", 0x00, 0x4D},
    {"Del", 0x00, 0x53}, {"PgUp", 0x00, 0x49}, {"PgDn", 0x00, 0x51},
    // Ctrl with these keys gives codes of its own on the PC.
    {"Ctrl-Left", 0x00, 0x73}, {"Ctrl-Right", 0x00, 0x74}, {"Ctrl-Up", 0x00, 0x8D}, {"Ctrl-Down", 0x00, 0x91},
    {"Ctrl-PgUp", 0x00, 0x84}, {"Ctrl-PgDn", 0x00, 0x76},
};

// Gives -1 for a character that is no hex digit, so check both digits before combining them.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A key that one press delivers: {Enter} and the other names, {Ctrl-A} ...
// {Ctrl-Z}, {Hex:1E}. False for anything else, actions included.
bool ParseKeyName(const std::string& name, Item& item) {
  // The bytes are appended, not assigned, so `item` must come in with none.
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) {
      item.kind = Item::Kind::Key;
      item.bytes.push_back(key.first);
      if (key.second >= 0) item.bytes.push_back(static_cast<uint8_t>(key.second));
      return true;
    }
  }
  // Capitals only: {Ctrl-C} becomes 3 and {Ctrl-Z} becomes 26.
  if (name.size() == 6 && name.compare(0, 5, "Ctrl-") == 0 && name[5] >= 'A' && name[5] <= 'Z') {
    item.kind = Item::Kind::Key;
    item.bytes.push_back(static_cast<uint8_t>(name[5] - 'A' + 1));
    return true;
  }
  // Exactly two digits: {Hex:1E} is 1 * 16 + 14 = 30.
  if (name.size() == 6 && name.compare(0, 4, "Hex:") == 0) {
    const int high = HexDigit(name[4]);
    const int low = HexDigit(name[5]);
    if (high < 0 || low < 0) return false;
    item.kind = Item::Kind::Key;
    item.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    return true;
  }
  return false;
}

// The key of a {Busy:...} item: a key name or one character, with an
// optional ":N" count of busy checks. The key is never itself a {Busy:...},
// so reading it takes two looks at the text, not two per level of nesting.
bool ParseBusy(const std::string& rest, Item& item) {
  // Reads the key into a separate item, because ParseKeyName sets the kind to Key and would
  // overwrite Busy.
  auto parseKey = [](const std::string& key, Item& busy) {
    Item named;
    if (ParseKeyName(key, named)) {
      busy.bytes = named.bytes;
      return true;
    }
    int dropped = 0;
    const std::string bytes = cp932::FromUtf8(key, &dropped);
    // Two bytes count as one character only when the first is a lead byte, so "ab" is refused.
    const bool oneCharacter =
        dropped == 0 && (bytes.size() == 1 || (bytes.size() == 2 && cp932::IsLeadByte(uint8_t(bytes[0]))));
    if (!oneCharacter) return false;
    busy.bytes.assign(bytes.begin(), bytes.end());
    return true;
  };
  item = Item{};
  item.kind = Item::Kind::Busy;
  item.busyChecks = 1;
  // The whole text is tried as a key before a count is split off. {Busy:Hex:12} is therefore the
  // key 0x12, not a key "Hex" with a count of 12, and {Busy::} is a colon.
  if (parseKey(rest, item)) return true;
  // The last colon is the separator, so {Busy:::3} is a colon typed at the third check.
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon + 1 == rest.size()) return false;
  const std::string count = rest.substr(colon + 1);
  // Six digits at most keep std::stoi within int, and the digit test keeps it from throwing or
  // stopping halfway.
  if (count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos) return false;
  item.busyChecks = std::stoi(count);
  return item.busyChecks >= 1 && parseKey(rest.substr(0, colon), item);
}

// The comma-separated fields of a notation: whole numbers (an optional
// minus sign and at most six digits) in `numbers`, anything else in `words`.
void SplitFields(const std::string& text, std::vector<int>& numbers, std::vector<std::string>& words) {
  // The order between numbers and words is lost here. An empty field, as in "1,,2" or after a
  // trailing comma, lands in `words`, which makes the callers refuse it.
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t sign = !field.empty() && field[0] == '-' ? 1 : 0;
    // A lone "-" is no number, as nothing follows the sign.
    if (field.size() > sign && field.size() - sign <= 6 &&
        field.find_first_not_of("0123456789", sign) == std::string::npos) {
      numbers.push_back(std::stoi(field));
    } else {
      words.push_back(field);
    }
    if (comma == std::string::npos) return;
    start = comma + 1;
  }
}

// The range messages in ParseDrag and ParseWheel quote these limits, so change them together.
bool OnScreen(int xPx, int yPx) { return xPx >= 0 && xPx < 640 && yPx >= 0 && yPx < 480; }

// {Drag:X1,Y1,X2,Y2}; `range` says which value is out of range when the
// notation itself is right.
bool ParseDrag(const std::string& rest, Item& item, std::string& range) {
  std::vector<int> numbers;
  std::vector<std::string> words;
  SplitFields(rest, numbers, words);
  // `range` stays empty here, so a wrong number of fields is reported as an unknown key. So is a
  // coordinate of seven digits, which counts as a word.
  if (numbers.size() != 4 || !words.empty()) return false;
  item = Item{};
  item.kind = Item::Kind::Drag;
  item.fromXPx = numbers[0];
  item.fromYPx = numbers[1];
  item.toXPx = numbers[2];
  item.toYPx = numbers[3];
  if (OnScreen(item.fromXPx, item.fromYPx) && OnScreen(item.toXPx, item.toYPx)) return true;
  range = "a point off the screen (X from 0 to 639, Y from 0 to 479)";
  return false;
}

// {Wheel:X,Y,N} or {Wheel:X,Y,N,Shift}: the numbers first.
bool ParseWheel(const std::string& rest, Item& item, std::string& range) {
  std::vector<int> numbers;
  std::vector<std::string> words;
  SplitFields(rest, numbers, words);
  // "Shift,1,2,3" splits into the same lists as "1,2,3,Shift", so the end of the text is checked
  // too. The size test comes first because `rest.size() - 6` would wrap around on a shorter text.
  const bool shift = words.size() == 1 && words[0] == "Shift" && rest.size() > 6 &&
                     rest.compare(rest.size() - 6, 6, ",Shift") == 0;
  if (numbers.size() != 3 || !(words.empty() || shift)) return false;
  item = Item{};
  item.kind = Item::Kind::Wheel;
  item.fromXPx = numbers[0];
  item.fromYPx = numbers[1];
  item.wheelSteps = numbers[2];
  item.shift = shift;
  if (!OnScreen(item.fromXPx, item.fromYPx)) {
    range = "a point off the screen (X from 0 to 639, Y from 0 to 479)";
    return false;
  }
  if (item.wheelSteps == 0 || item.wheelSteps < -99 || item.wheelSteps > 99) {
    range = "notches from -99 to 99 (not 0)";
    return false;
  }
  return true;
}

// Each prefix needs at least one character after its colon, so {Shot:} and {SaveDef:} are unknown
// names.
bool ParseName(const std::string& name, Item& item, std::string& range) {
  if (ParseKeyName(name, item)) return true;
  if (name.size() > 5 && name.compare(0, 5, "Drag:") == 0) return ParseDrag(name.substr(5), item, range);
  if (name.size() > 6 && name.compare(0, 6, "Wheel:") == 0) return ParseWheel(name.substr(6), item, range);
  if (name.size() > 5 && name.compare(0, 5, "Busy:") == 0) {
    return ParseBusy(name.substr(5), item);
  }
  if (name == "SaveDef" || (name.size() > 8 && name.compare(0, 8, "SaveDef:") == 0)) {
    item.kind = Item::Kind::SaveDefinition;
    item.path = name.size() > 8 ? name.substr(8) : "";
    return true;
  }
  // Whether the recording notations pair up is left to Parse, which knows what came before.
  if (name == "Record") {
    item.kind = Item::Kind::StartRecording;
    return true;
  }
  if (name.size() > 7 && name.compare(0, 7, "Record:") == 0) {
    item.kind = Item::Kind::WriteRecording;
    item.path = name.substr(7);
    return true;
  }
  if (name.size() > 5 && name.compare(0, 5, "Shot:") == 0) {
    item.kind = Item::Kind::Shot;
    item.path = name.substr(5);
    return true;
  }
  return false;
}


}  // namespace

// From (10, 10) to (13, 8) this is max(3, 2) = 3 motions, five events with press and release.
// Equal points give 0, and the players then go from press straight to release without dividing by
// it.
int DragMotions(const Item& drag) {
  return std::max(std::abs(drag.toXPx - drag.fromXPx), std::abs(drag.toYPx - drag.fromYPx));
}

// Clears `items` first, so to extend a list, parse into another one and append, as AddToKeyScript
// does. On failure `items` keeps what was read before the fault. An empty script gives an empty
// list and true.
bool Parse(const std::string& script, std::vector<Item>& items, std::string& error) {
  items.clear();
  size_t i = 0;
  // Where the recording under way began (npos: none is).
  size_t recordingFrom = std::string::npos;
  while (i < script.size()) {
    const char c = script[i];
    if (c == '{') {
      // Tested before the search for "}", since a doubled brace has no closing one. A "}" outside
      // a name is read as a plain character.
      if (i + 1 < script.size() && script[i + 1] == '{') {
        Item brace;
        brace.kind = Item::Kind::Text;
        brace.bytes = {'{'};
        brace.text = "{";
        items.push_back(std::move(brace));
        i += 2;
        continue;
      }
      // The name ends at the first "}", so a path can't contain one.
      const size_t close = script.find('}', i + 1);
      if (close == std::string::npos) {
        error = "key script: \"{\" at offset " + std::to_string(i) + " has no \"}\"";
        return false;
      }
      const std::string name = script.substr(i + 1, close - i - 1);
      Item item;
      std::string range;
      if (!ParseName(name, item, range)) {
        error = range.empty() ? "key script: unknown key {" + name + "} at offset " + std::to_string(i)
                              : "key script: {" + name + "} at offset " + std::to_string(i) + " is out of range: " +
                                    range;
        return false;
      }
      // The offset of the open {Record} is kept so that the messages can point back to it.
      if (item.kind == Item::Kind::StartRecording) {
        if (recordingFrom != std::string::npos) {
          error = "key script: {Record} at offset " + std::to_string(i) + " while the {Record} at offset " +
                  std::to_string(recordingFrom) + " still records (end it with {Record:PATH})";
          return false;
        }
        recordingFrom = i;
      } else if (item.kind == Item::Kind::WriteRecording) {
        if (recordingFrom == std::string::npos) {
          error = "key script: {" + name + "} at offset " + std::to_string(i) + " ends no {Record}";
          return false;
        }
        recordingFrom = std::string::npos;
      }
      items.push_back(std::move(item));
      i = close + 1;
      continue;
    }
    const size_t length = cp932::Utf8SequenceLength(script, i);
    if (length == 0) {
      error = "key script: invalid UTF-8 at offset " + std::to_string(i);
      return false;
    }
    const std::string character = script.substr(i, length);
    int dropped = 0;
    const std::string bytes = cp932::FromUtf8(character, &dropped);
    if (dropped > 0 || bytes.empty()) {
      error = "key script: \"" + character + "\" at offset " + std::to_string(i) +
              " cannot be typed (no Shift-JIS code)";
      return false;
    }
    // One item per character, so both bytes of a double-byte character go out in the same press.
    // `bytes` and `text` are both filled because one player sends the bytes and the other the
    // text.
    Item typed;
    typed.kind = Item::Kind::Text;
    typed.bytes.assign(bytes.begin(), bytes.end());
    typed.text = character;
    items.push_back(std::move(typed));
    i += length;
  }
  // Pairing is checked within one call, so keys added later must both start and end their own
  // recording.
  if (recordingFrom != std::string::npos) {
    error = "key script: {Record} at offset " + std::to_string(recordingFrom) +
            " is never written (end it with {Record:PATH})";
    return false;
  }
  return true;
}

}  // namespace key_script
