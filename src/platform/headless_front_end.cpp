// The front end of headless runs: no window, the screen in memory, keys from
// the key script, typed one at a time whenever the program waits for a key.

#include <string>

#include "platform/front_end.h"
#include "platform/key_script.h"
#include "platform/keyboard_queue.h"
#include "platform/platform_internal.h"

namespace platform {
namespace {

class HeadlessFrontEnd final : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(const Options& options) : options_(options) {}

  bool Open(std::string& reason) override {
    std::string error;
    if (!key_script::Parse(options_.keyScript, items_, error)) {
      reason = error;
      return false;
    }
    return true;
  }

  void Present(const uint8_t*, const Overlay&) override {}

  void AwaitInput() override {
    while (next_ < items_.size()) {
      const key_script::Item& item = items_[next_++];
      if (item.kind == key_script::Item::Kind::Shot) {
        WriteScreenshot(item.path);
        continue;
      }
      if (item.kind == key_script::Item::Kind::SaveDefinition) {
        SaveDefinition(item.path);
        continue;
      }
      Type(item);
      return;
    }
    KeyScriptUsedUp();
  }

  // A key pressed while the program is busy waits for its turn among the
  // program's busy checks.
  void PollInput(Poll poll) override {
    if (poll != Poll::Busy || next_ >= items_.size()) return;
    key_script::Item& item = items_[next_];
    if (item.kind != key_script::Item::Kind::Busy) return;
    if (--item.busyChecks > 0) return;
    ++next_;
    Type(item);
  }

  bool Append(const std::string& script) {
    std::vector<key_script::Item> more;
    std::string error;
    if (!key_script::Parse(script, more, error)) return false;
    items_.insert(items_.end(), more.begin(), more.end());
    return true;
  }

  void Tone(int, int) override {}
  bool TakePointerMotion(int&, int&) override { return false; }
  void MovePointer(int, int) override {}
  void Close() override {}

 private:
  // A file named by the program is worth a line saying which; a path the
  // script gave is not.
  static void SaveDefinition(const std::string& path) {
    std::string report;
    if (!SaveDefinitionNow(path, report)) {
      std::fprintf(stderr, "morvat: definition not saved: %s\n", report.c_str());
    } else if (path.empty()) {
      std::fprintf(stderr, "morvat: definition saved as %s\n", report.c_str());
    }
  }

  static void Type(const key_script::Item& item) {
    const auto source = item.kind == key_script::Item::Kind::Text ? keyboard_queue::Source::Text
                                                                  : keyboard_queue::Source::Key;
    for (uint8_t byte : item.bytes) keyboard_queue::Push(byte, source);
  }

  Options options_;
  std::vector<key_script::Item> items_;
  size_t next_{0};
};

}  // namespace

bool AddToKeyScript(const std::string& keys) {
  auto* headless = dynamic_cast<HeadlessFrontEnd*>(ActiveFrontEnd());
  return headless != nullptr && headless->Append(keys);
}

std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(const Options& options) {
  return std::make_unique<HeadlessFrontEnd>(options);
}

}  // namespace platform
