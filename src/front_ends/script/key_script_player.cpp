// The keyboard of a headless run: the key script, typed one key at a time
// whenever the program waits for a key, with the script's screenshots and
// saves taken at their points. What the script does with the mouse reaches
// the program as a window's events would, one event at each wait.

#include <cstdio>
#include <string>
#include <vector>

#include "front_ends/script/key_script.h"
#include "platform/internal/keyboard_queue.h"
#include "platform/internal/platform_internal.h"

namespace platform {
namespace {

struct PlayerState {
  std::vector<key_script::Item> items;
  size_t next{0};
  int dragStep{0};  // of the {Drag} at `next`: 0 the press, 1.. the motions, then the release
};
PlayerState player;

void Type(const key_script::Item& item) {
  const auto source =
      item.kind == key_script::Item::Kind::Text ? keyboard_queue::Source::Text : keyboard_queue::Source::Key;
  for (uint8_t byte : item.bytes) keyboard_queue::Push(byte, source);
}

// A file named by the program is worth a line saying which; a path the
// script gave is not.
void SaveDefinition(const std::string& path) {
  std::string report;
  if (!SaveDefinitionNow(path, report)) {
    std::fprintf(stderr, "morvat: definition not saved: %s\n", report.c_str());
    NoteFailedWrite();
  } else if (path.empty()) {
    std::fprintf(stderr, "morvat: definition saved as %s\n", report.c_str());
  }
}

using platform::InputEvent;

// The next event of the {Drag} at `next`; true when it was the last.
bool PlayDragStep(const key_script::Item& drag) {
  const int motions = key_script::DragMotions(drag);
  const int step = player.dragStep++;
  InputEvent event;
  if (step == 0) {
    event = InputEvent::ButtonChange(InputEvent::Button::Left, true, drag.fromXPx, drag.fromYPx);
  } else if (step <= motions) {
    // Evenly along the way, each motion at most a pixel from the one before.
    const int x = drag.fromXPx + (drag.toXPx - drag.fromXPx) * step / motions;
    const int y = drag.fromYPx + (drag.toYPx - drag.fromYPx) * step / motions;
    event = InputEvent::Motion(x, y);
  } else {
    event = InputEvent::ButtonChange(InputEvent::Button::Left, false, drag.toXPx, drag.toYPx);
  }
  DeliverEvents({event});
  return step > motions;
}

}  // namespace

bool StartKeyScript(const std::string& script, std::string& error) {
  player = PlayerState{};
  return key_script::Parse(script, player.items, error);
}

void PlayKeyScript() {
  while (player.next < player.items.size()) {
    const key_script::Item& item = player.items[player.next++];
    if (item.kind == key_script::Item::Kind::Shot) {
      WriteScreenshot(item.path);
      continue;
    }
    if (item.kind == key_script::Item::Kind::SaveDefinition) {
      SaveDefinition(item.path);
      continue;
    }
    if (item.kind == key_script::Item::Kind::Drag) {
      // The item stays until its release is played.
      if (PlayDragStep(item)) {
        player.dragStep = 0;
      } else {
        --player.next;
      }
      return;
    }
    if (item.kind == key_script::Item::Kind::Wheel) {
      DeliverEvents({InputEvent::WheelTurn(item.wheelSteps, item.shift, item.fromXPx, item.fromYPx)});
      return;
    }
    Type(item);
    return;
  }
  KeyScriptUsedUp();
}

// A key pressed while the program is busy waits for its turn among the
// program's busy checks.
void PlayBusyKey() {
  if (player.next >= player.items.size()) return;
  key_script::Item& item = player.items[player.next];
  if (item.kind != key_script::Item::Kind::Busy) return;
  if (--item.busyChecks > 0) return;
  ++player.next;
  Type(item);
}

bool CheckKeyScript(const std::string& script, std::string& error) {
  std::vector<key_script::Item> items;
  return key_script::Parse(script, items, error);
}

bool AddToKeyScript(const std::string& keys) {
  if (!KeysFromScript()) return false;
  std::vector<key_script::Item> more;
  std::string error;
  if (!key_script::Parse(keys, more, error)) return false;
  player.items.insert(player.items.end(), more.begin(), more.end());
  return true;
}

}  // namespace platform
