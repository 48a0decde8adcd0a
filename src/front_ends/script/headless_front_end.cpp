// SPDX-License-Identifier: GPL-3.0-or-later
// The front end of headless runs: the screen lives in memory and the keys
// come from the key script, typed one key at a time whenever the program
// waits for a key, with the script's screenshots, saves and recordings
// asked for at their points. What the script does with the mouse reaches
// the program as a window's events would, one event at each wait.

#include <string>
#include <utility>
#include <vector>

#include "platform/internal/front_end.h"
#include "front_ends/front_ends.h"
#include "front_ends/script/key_script.h"
#include "platform/internal/platform_internal.h"

namespace platform {
namespace {

class ScriptFrontEnd final : public NullFrontEnd {
 public:
  explicit ScriptFrontEnd(std::string script) : script_(std::move(script)) {}

  bool Open(std::string& reason) override { return key_script::Parse(script_, items_, reason); }

  // Plays the script up to its next key or hand's move; at its end, says
  // that nothing more will come.
  void WaitEvents(int, std::vector<InputEvent>& events) override {
    while (next_ < items_.size()) {
      const key_script::Item& item = items_[next_++];
      switch (item.kind) {
        case key_script::Item::Kind::Shot:
          events.push_back(InputEvent::WriteTo(InputEvent::Kind::WriteScreenshot, item.path));
          continue;
        case key_script::Item::Kind::SaveDefinition:
          events.push_back(InputEvent::WriteTo(InputEvent::Kind::WriteDefinition, item.path));
          continue;
        case key_script::Item::Kind::StartRecording:
          events.push_back(InputEvent::Of(InputEvent::Kind::StartRecording));
          continue;
        case key_script::Item::Kind::WriteRecording:
          events.push_back(InputEvent::WriteTo(InputEvent::Kind::WriteRecording, item.path));
          continue;
        case key_script::Item::Kind::Drag:
          // The item stays until its release is played.
          if (PlayDragStep(item, events)) {
            dragStep_ = 0;
          } else {
            --next_;
          }
          return;
        case key_script::Item::Kind::Wheel:
          events.push_back(InputEvent::WheelTurn(item.wheelSteps, item.shift, item.fromXPx, item.fromYPx));
          return;
        case key_script::Item::Kind::Key:
        case key_script::Item::Kind::Text:
        case key_script::Item::Kind::Busy:
          Type(item, events);
          return;
      }
    }
    events.push_back(InputEvent::Of(InputEvent::Kind::EndOfInput));
  }

  // A key pressed while the program is busy waits for its turn among the
  // program's busy checks. Nothing is typed ahead otherwise.
  void PollEventsWhileBusy(std::vector<InputEvent>& events) override {
    if (next_ >= items_.size()) return;
    key_script::Item& item = items_[next_];
    if (item.kind != key_script::Item::Kind::Busy) return;
    if (--item.busyChecks > 0) return;
    ++next_;
    Type(item, events);
  }

  bool Add(const std::string& keys) {
    std::vector<key_script::Item> more;
    std::string error;
    if (!key_script::Parse(keys, more, error)) return false;
    items_.insert(items_.end(), more.begin(), more.end());
    return true;
  }

 private:
  static void Type(const key_script::Item& item, std::vector<InputEvent>& events) {
    if (item.kind == key_script::Item::Kind::Text) {
      events.push_back(InputEvent::TypedText(item.text));
      return;
    }
    for (uint8_t byte : item.bytes) events.push_back(InputEvent::KeyByte(InputEvent::Kind::Key, byte));
  }

  // The next event of the {Drag} at `next_`; true when it was the last.
  bool PlayDragStep(const key_script::Item& drag, std::vector<InputEvent>& events) {
    const int motions = key_script::DragMotions(drag);
    const int step = dragStep_++;
    if (step == 0) {
      events.push_back(InputEvent::ButtonChange(InputEvent::Button::Left, true, drag.fromXPx, drag.fromYPx));
    } else if (step <= motions) {
      // Evenly along the way, each motion at most a pixel from the one before.
      const int x = drag.fromXPx + (drag.toXPx - drag.fromXPx) * step / motions;
      const int y = drag.fromYPx + (drag.toYPx - drag.fromYPx) * step / motions;
      events.push_back(InputEvent::Motion(x, y));
    } else {
      events.push_back(InputEvent::ButtonChange(InputEvent::Button::Left, false, drag.toXPx, drag.toYPx));
    }
    return step > motions;
  }

  std::string script_;
  std::vector<key_script::Item> items_;
  size_t next_{0};
  int dragStep_{0};  // of the {Drag} at `next_`: 0 the press, 1.. the motions, then the release
};

}  // namespace

std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(const Options& options) {
  return std::make_unique<ScriptFrontEnd>(options.keyScript);
}

bool CheckKeyScript(const std::string& script, std::string& error) {
  std::vector<key_script::Item> items;
  return key_script::Parse(script, items, error);
}

bool AddToKeyScript(const std::string& keys) {
  auto* script = dynamic_cast<ScriptFrontEnd*>(ActiveFrontEnd());
  return script != nullptr && script->Add(keys);
}

}  // namespace platform
