// SPDX-License-Identifier: GPL-3.0-or-later
// F11's recording as the platform carries it out for a window: the title
// says so while it records, F11 again saves a GIF named by the date and
// time in the current folder and says where, and a recording that reaches
// its limit (made small here) is saved by itself. The run is headless, so
// that each wait is one frame of 40 ms.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/internal/platform_internal.h"
#include "support/animation_reader.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using platform::InputEvent;
using Log = std::vector<std::string>;

// Notes what it is asked to show outside the screen, and reports one batch
// of events at each wait.
class TitleFrontEnd final : public platform::NullFrontEnd {
 public:
  TitleFrontEnd(std::shared_ptr<Log> log, std::deque<std::vector<InputEvent>> batches)
      : log_(std::move(log)), batches_(std::move(batches)) {}
  void WaitEvents(int, std::vector<InputEvent>& events) override {
    if (batches_.empty()) return;
    events = batches_.front();
    batches_.pop_front();
  }
  void ShowNote(const std::string& note) override { log_->push_back("note " + note); }
  void ShowStatus(const std::string& status) override { log_->push_back("status " + status); }

 private:
  std::shared_ptr<Log> log_;
  std::deque<std::vector<InputEvent>> batches_;
};

const InputEvent kF11 = InputEvent::Of(InputEvent::Kind::Record);

class WindowRecording : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::OutputPath(std::string("window_recording_") +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    mkdir(folder_.c_str(), 0755);
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous_), 0);
    test_support::StartHeadless();
  }

  // A run whose front end gives these batches, one a wait.
  std::shared_ptr<Log> Start(std::deque<std::vector<InputEvent>> batches) {
    test_support::StartHeadless();
    auto log = std::make_shared<Log>();
    platform::UseFrontEnd(std::make_unique<TitleFrontEnd>(log, std::move(batches)));
    return log;
  }

  static void Wait() { dos::KeyAvailable(dos::KeyCheck::Idle); }

  // The GIF a note says was saved, read back.
  animation_reader::Animation SavedIn(const std::string& note, const std::string& saidBefore) {
    EXPECT_EQ(note.rfind("note " + saidBefore + folder_ + "/zerlin-", 0), 0u) << note;
    const std::string path = note.substr(note.find(folder_));
    EXPECT_EQ(path.substr(path.size() - 4), ".gif");
    animation_reader::Animation animation;
    std::string reason;
    EXPECT_TRUE(animation_reader::ReadGif(path, animation, reason)) << reason;
    return animation;
  }

  std::string folder_;
  char previous_[4096]{};
};

std::vector<int> Delays(const animation_reader::Animation& animation) {
  std::vector<int> delays;
  for (const auto& frame : animation.frames) delays.push_back(frame.delayMs);
  return delays;
}

TEST_F(WindowRecording, F11StartsItTheTitleSaysSoAndF11AgainSavesIt) {
  auto log = Start({{kF11}, {}, {}, {kF11}});
  Wait();
  EXPECT_EQ(*log, (Log{"status recording (F11 ends it)"}));
  graphics::PlotPixel(0, 0, 4);
  Wait();
  graphics::PlotPixel(1, 0, 12);
  Wait();
  Wait();
  ASSERT_EQ(log->size(), 3u);
  EXPECT_EQ((*log)[1], "status ");
  const animation_reader::Animation animation = SavedIn((*log)[2], "recording saved as ");
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(Delays(animation), (std::vector<int>{40, 40, 80}));
  EXPECT_EQ(animation.frames[0].pixels[0], 0);
  EXPECT_EQ(animation.frames[1].pixels[0], 4);
  EXPECT_EQ(animation.frames[2].pixels[1], 12);
}

TEST_F(WindowRecording, AtItsLimitItIsSavedByItself) {
  auto log = Start({{kF11}});
  platform::SetRecordingLimits(100, 1'000'000);
  for (int k = 0; k < 6; ++k) {
    graphics::PlotPixel(k, 0, 4);
    Wait();
  }
  ASSERT_EQ(log->size(), 3u) << (*log)[log->size() - 1];
  EXPECT_EQ((*log)[1], "status ");
  const animation_reader::Animation animation = SavedIn((*log)[2], "recording stopped (it lasted 0.1 s), saved as ");
  EXPECT_EQ(Delays(animation), (std::vector<int>{40, 40, 20}));
}

}  // namespace
