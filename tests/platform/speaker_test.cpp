// A beep shows what was drawn before it and does not hold the program up.

#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "support/in_process.h"

namespace {

using Log = std::vector<std::string>;

// Notes what the platform asks of the window, in order: each frame it is
// shown (by the colour of its top-left pixel) and each tone.
class RecordingFrontEnd final : public platform::FrontEnd {
 public:
  explicit RecordingFrontEnd(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  bool Open(std::string&) override { return true; }
  void Present(const uint8_t* pixels, const platform::Overlay&) override {
    log_->push_back("present " + std::to_string(pixels[0]));
  }
  void AwaitInput() override {}
  void PollInput(Poll) override {}
  void Tone(int frequencyHz, int durationMs) override {
    log_->push_back("tone " + std::to_string(frequencyHz) + " " + std::to_string(durationMs));
  }
  bool TakePointerMotion(int&, int&) override { return false; }
  void MovePointer(int, int) override {}
  void Close() override {}

 private:
  std::shared_ptr<Log> log_;
};

TEST(Speaker, TheScreenIsShownBeforeEachToneStarts) {
  test_support::StartHeadless();
  auto log = std::make_shared<Log>();
  platform::UseFrontEnd(std::make_unique<RecordingFrontEnd>(log));
  graphics::PlotPixel(0, 0, 4);
  speaker::Tone(1000, 200);
  // Nothing new drawn: the next tone needs no new frame.
  speaker::Tone(1000, 200);
  graphics::PlotPixel(0, 0, 12);
  speaker::Tone(440, 50);
  EXPECT_EQ(*log, (Log{"present 4", "tone 1000 200", "tone 1000 200", "present 12", "tone 440 50"}));
  EXPECT_EQ(platform::BeepCount(), 3);
  test_support::StartHeadless();
}

}  // namespace
