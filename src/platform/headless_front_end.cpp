// The front end of headless runs: a null peer. There is nothing to show,
// nothing to hear and nobody at it; the screen lives in memory and the keys
// come from the key script (key_script_player.cpp).

#include <string>
#include <vector>

#include "platform/front_end.h"

namespace platform {
namespace {

class HeadlessFrontEnd final : public FrontEnd {
 public:
  bool Open(std::string&) override { return true; }
  void Present(const uint8_t*, const Overlay&) override {}
  void WaitEvents(int, std::vector<InputEvent>&) override {}
  void PollEvents(std::vector<InputEvent>&) override {}
  void StartTone(int, int) override {}
  void MovePointer(int, int) override {}
  void ShowNote(const std::string&) override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(const Options&) { return std::make_unique<HeadlessFrontEnd>(); }

}  // namespace platform
