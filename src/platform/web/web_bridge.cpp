// Until the platform takes a front end's events itself: the page behind the
// platform's present front-end interface. Keys and text go into the keyboard
// queue (text as CP932, a beep for what CP932 cannot hold), leaving the page
// ends the run as Quit does.

#include <vector>

#include "platform/cp932.h"
#include "platform/keyboard_queue.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/speaker.h"
#include "platform/web/web_front_end.h"

namespace platform {
namespace {

constexpr int kIdleWaitMs = 250;

class PageBridge final : public FrontEnd {
 public:
  bool Open(std::string&) override { return page_.Open(); }
  void Present(const uint8_t* pixels, const Overlay& overlay) override { page_.Present(pixels, overlay); }
  void AwaitInput() override {
    std::vector<web::InputEvent> events;
    page_.WaitEvents(kIdleWaitMs, events);
    Deliver(events);
  }
  void PollInput(Poll) override {
    std::vector<web::InputEvent> events;
    page_.PollEvents(events);
    Deliver(events);
  }
  void Tone(int frequencyHz, int durationMs) override { page_.StartTone(frequencyHz, durationMs); }
  bool TakePointerMotion(int& xPx, int& yPx) override {
    if (!moved_) return false;
    moved_ = false;
    xPx = xPx_;
    yPx = yPx_;
    return true;
  }
  void MovePointer(int, int) override { moved_ = false; }
  void Close() override { page_.Close(); }

 private:
  void Deliver(const std::vector<web::InputEvent>& events) {
    bool beep = false;
    for (const web::InputEvent& event : events) {
      switch (event.kind) {
        case web::InputEvent::Kind::Key:
          keyboard_queue::Push(event.code);
          break;
        case web::InputEvent::Kind::ExtendedKey:
          keyboard_queue::PushExtended(event.code);
          break;
        case web::InputEvent::Kind::Text: {
          int dropped = 0;
          for (char byte : cp932::FromUtf8(event.text, &dropped))
            keyboard_queue::Push(static_cast<uint8_t>(byte), keyboard_queue::Source::Text);
          beep = beep || dropped > 0;
          break;
        }
        case web::InputEvent::Kind::PointerMotion:
          moved_ = true;
          xPx_ = event.xPx;
          yPx_ = event.yPx;
          break;
        case web::InputEvent::Kind::Quit:
          EndRun(0);
        default:
          break;
      }
    }
    if (beep) speaker::Tone(1000, 200);
  }

  web::Page page_;
  bool moved_{false};
  int xPx_{0};
  int yPx_{0};
};

}  // namespace

// The page is the only display of the web build.
std::unique_ptr<FrontEnd> MakeSdlFrontEnd(const Options&) { return std::make_unique<PageBridge>(); }

}  // namespace platform
