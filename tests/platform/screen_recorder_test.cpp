// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder of the screens shown, its GIF read back with Pillow's
// decoder: a screen is a frame from when it was offered until a different
// one came, a screen shown too briefly gives way to the next, and the
// limits stop it with what was recorded kept.

#include "pictures/screen_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/animation_reader.h"

namespace {

using screen_recorder::Recorder;
using screen_recorder::Stop;

constexpr int kWidth = 64;
constexpr int kHeight = 32;

// A screen of one colour, with `mark` pixels from the top left in colour 15.
std::vector<uint8_t> Screen(uint8_t colour, int mark = 0) {
  std::vector<uint8_t> pixels(kWidth * kHeight, colour);
  for (int k = 0; k < mark; ++k) pixels[static_cast<size_t>(k)] = 15;
  return pixels;
}

class ScreenRecorderTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::path(testing::TempDir()) /
                 ("recorder_test_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Writes the recording and reads it back.
  animation_reader::Animation Written(Recorder& recorder, int64_t endMs) {
    const std::string path = (directory_ / "r.gif").string();
    std::string error;
    EXPECT_TRUE(recorder.Write(path, endMs, error)) << error;
    EXPECT_FALSE(recorder.recording());
    animation_reader::Animation animation;
    std::string reason;
    EXPECT_TRUE(animation_reader::ReadGif(path, animation, reason)) << reason;
    return animation;
  }

  std::filesystem::path directory_;
};

std::vector<int> Delays(const animation_reader::Animation& animation) {
  std::vector<int> delays;
  for (const auto& frame : animation.frames) delays.push_back(frame.delayMs);
  return delays;
}

TEST_F(ScreenRecorderTest, EachNewScreenIsAFrameForAsLongAsItShowed) {
  Recorder recorder;
  std::string error;
  const auto first = Screen(1);
  ASSERT_TRUE(recorder.Start(first.data(), kWidth, kHeight, 1000, error)) << error;
  // The same screen again only lengthens the frame; the last lasts until
  // the recording is written.
  EXPECT_EQ(recorder.Offer(first.data(), 1100), Stop::None);
  EXPECT_EQ(recorder.Offer(Screen(2).data(), 1250), Stop::None);
  EXPECT_EQ(recorder.Offer(Screen(2).data(), 1300), Stop::None);
  EXPECT_EQ(recorder.Offer(Screen(1, 5).data(), 1290 + 100), Stop::None);
  const animation_reader::Animation animation = Written(recorder, 1800);
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(Delays(animation), (std::vector<int>{250, 140, 410}));
  EXPECT_EQ(animation.frames[0].pixels, first);
  EXPECT_EQ(animation.frames[1].pixels, Screen(2));
  EXPECT_EQ(animation.frames[2].pixels, Screen(1, 5));
  EXPECT_EQ(animation.loop, "0");
}

TEST_F(ScreenRecorderTest, AScreenShownTooBrieflyGivesWayToTheNext) {
  Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(Screen(1).data(), kWidth, kHeight, 0, error)) << error;
  // 2 was shown for 19 ms: 3 takes its place and its time.
  recorder.Offer(Screen(2).data(), 100);
  recorder.Offer(Screen(3).data(), 100 + screen_recorder::kShortestFrameMs - 1);
  recorder.Offer(Screen(4).data(), 100 + screen_recorder::kShortestFrameMs + 40);
  const animation_reader::Animation animation = Written(recorder, 300);
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(Delays(animation), (std::vector<int>{100, 60, 140}));
  EXPECT_EQ(animation.frames[1].pixels, Screen(3));
}

TEST_F(ScreenRecorderTest, TheLongestRecordingEndsAtItsLimit) {
  Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(Screen(1).data(), kWidth, kHeight, 0, error, {500, 1'000'000})) << error;
  EXPECT_EQ(recorder.Offer(Screen(2).data(), 300), Stop::None);
  EXPECT_EQ(recorder.Offer(Screen(2).data(), 499), Stop::None);
  EXPECT_EQ(recorder.Offer(Screen(3).data(), 520), Stop::Longest);
  // Stopped: later screens are not taken, and it says so once.
  EXPECT_EQ(recorder.Offer(Screen(4).data(), 900), Stop::None);
  EXPECT_EQ(recorder.stopped(), Stop::Longest);
  const animation_reader::Animation animation = Written(recorder, 5000);
  EXPECT_EQ(Delays(animation), (std::vector<int>{300, 200}));
  EXPECT_EQ(animation.frames[1].pixels, Screen(2));
}

TEST_F(ScreenRecorderTest, TheLargestRecordingStopsWhenItsFileIsFull) {
  // Screens of noise, which compress badly: a few fill 6 KB.
  std::mt19937 noise(7);
  std::vector<std::vector<uint8_t>> screens;
  for (int k = 0; k < 40; ++k) {
    std::vector<uint8_t> pixels(kWidth * kHeight);
    for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(noise() % 16);
    screens.push_back(pixels);
  }
  Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(screens[0].data(), kWidth, kHeight, 0, error, {600'000, 6000})) << error;
  size_t offered = 1;
  Stop stop = Stop::None;
  while (stop == Stop::None && offered < screens.size()) {
    stop = recorder.Offer(screens[offered].data(), static_cast<int64_t>(offered) * 100);
    ++offered;
  }
  ASSERT_EQ(stop, Stop::Largest);
  ASSERT_LT(offered, screens.size());
  const std::string path = (directory_ / "r.gif").string();
  const animation_reader::Animation animation = Written(recorder, 100'000);
  // Every screen before the one that found the file full, each for its
  // 100 ms; the file past the limit by at most what the writer had not yet
  // handed to the file (its buffer, a frame held back) and the last frame.
  ASSERT_EQ(animation.frames.size(), offered - 1);
  for (size_t k = 0; k < animation.frames.size(); ++k) {
    EXPECT_EQ(animation.frames[k].pixels, screens[k]) << k;
    EXPECT_EQ(animation.frames[k].delayMs, 100) << k;
  }
  EXPECT_GE(std::filesystem::file_size(path), 6000u);
  EXPECT_LE(std::filesystem::file_size(path), 6000u + BUFSIZ + 2 * kWidth * kHeight);
}

TEST_F(ScreenRecorderTest, AFailedWriteSaysWhereAndEndsTheRecording) {
  Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(Screen(1).data(), kWidth, kHeight, 0, error)) << error;
  const std::string path = (directory_ / "no folder" / "r.gif").string();
  EXPECT_FALSE(recorder.Write(path, 100, error));
  EXPECT_EQ(error.rfind("cannot write " + path + ": ", 0), 0u) << error;
  EXPECT_FALSE(recorder.recording());
  EXPECT_FALSE(recorder.Write(path, 100, error));
}

}  // namespace
