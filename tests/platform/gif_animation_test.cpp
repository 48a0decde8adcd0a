// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/gif_animation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "support/animation_reader.h"
#include "support/run_program.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class GifAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::path(testing::TempDir()) /
                 ("gif_test_" + std::to_string(getpid()) + "_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) names.push_back(entry.path().filename());
    return names;
  }

  std::filesystem::path directory_;
};

std::string PaletteText() {
  std::string text;
  for (uint32_t colour : palette::kColours) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%06X", colour);
    text += (text.empty() ? "" : ",") + std::string(entry);
  }
  return text;
}

void Fill(std::vector<uint8_t>& screen, int left, int top, int right, int bottom, uint8_t colour) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) screen[y * kWidth + x] = colour;
  }
}

// Frames that take each of the writer's ways: a whole first screen, a
// change inside a small rectangle in colours also found in the unchanged
// pixels around it, a frame equal to the one before, a change that uses
// all 16 colours (no colour left for "unchanged") and a last frame made
// longer. Another decoder must show each frame as it was given, with its
// delay, each later frame covering only what changed.
TEST_F(GifAnimationTest, FramesReadBackAsGivenEachLaterOneOnlyItsChangedRectangle) {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> screen(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) screen[y * kWidth + x] = static_cast<uint8_t>((x / 7 + y / 5) % 16);
  }
  frames.push_back(screen);
  Fill(screen, 100, 50, 140, 60, 15);
  Fill(screen, 120, 55, 121, 90, 0);
  frames.push_back(screen);
  frames.push_back(screen);
  // Every pixel of this band changes, to every colour.
  for (int y = 400; y < 402; ++y) {
    for (int x = 300; x < 420; ++x) screen[y * kWidth + x] = static_cast<uint8_t>((screen[y * kWidth + x] + 1) % 16);
  }
  screen[479 * kWidth + 639] = 4;
  frames.push_back(screen);

  const std::string path = PathOf("turn.gif");
  gif_animation::Writer writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path, kWidth, kHeight, 0, error)) << error;
  const int delays[] = {40, 15, 15, 30};
  for (size_t k = 0; k < frames.size(); ++k) ASSERT_TRUE(writer.AddFrame(frames[k].data(), delays[k], error)) << error;
  writer.LengthenLast(1000);
  EXPECT_EQ(writer.frames(), 4);
  EXPECT_FALSE(std::filesystem::exists(path)) << "the file takes its name only when finished";
  ASSERT_TRUE(writer.Finish(error)) << error;

  animation_reader::Animation read;
  ASSERT_TRUE(animation_reader::ReadGif(path, read, error)) << error;
  EXPECT_EQ(read.width, kWidth);
  EXPECT_EQ(read.height, kHeight);
  EXPECT_EQ(read.loop, "0");
  EXPECT_EQ(read.globalTable, PaletteText());
  ASSERT_EQ(read.frames.size(), frames.size());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_TRUE(read.frames[k].pixels == frames[k]) << "frame " << k;
  // Hundredths rounded where the frames start: 4, 1.5 -> 2, 1, 103.
  std::vector<int> readDelays;
  for (const auto& frame : read.frames) readDelays.push_back(frame.delayMs);
  EXPECT_EQ(readDelays, (std::vector<int>{40, 20, 10, 1030}));
  auto rectangle = [&](size_t k) {
    const auto& f = read.frames[k];
    return std::vector<int>{f.left, f.top, f.right, f.bottom};
  };
  // A small change on a busy picture: the unchanged pixels are one colour
  // (the first free one: 15 and 0 were drawn, so 1); a change that uses every
  // colour is written as it is.
  std::vector<int> transparent;
  for (const auto& frame : read.frames) transparent.push_back(frame.transparent);
  EXPECT_EQ(transparent, (std::vector<int>{-1, 1, 0, -1}));
  EXPECT_EQ(rectangle(0), (std::vector<int>{0, 0, kWidth, kHeight}));
  EXPECT_EQ(rectangle(1), (std::vector<int>{100, 50, 140, 90}));
  EXPECT_EQ(rectangle(2), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(rectangle(3), (std::vector<int>{300, 400, kWidth, kHeight}));
  EXPECT_EQ(Files(), std::vector<std::string>{"turn.gif"});
}

// The loop count is how many times the animation plays; the extension
// holds the repeats after the first, and a single play has none.
TEST_F(GifAnimationTest, LoopCountIsTheNumberOfPlays) {
  const struct {
    int loops;
    const char* read;
  } cases[] = {{0, "0"}, {1, "none"}, {3, "2"}, {65536, "65535"}};
  const std::vector<uint8_t> screen(4 * 3, 9);
  for (const auto& c : cases) {
    const std::string path = PathOf("loop.gif");
    gif_animation::Writer writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, 4, 3, c.loops, error)) << error;
    ASSERT_TRUE(writer.AddFrame(screen.data(), 100, error)) << error;
    ASSERT_TRUE(writer.AddFrame(screen.data(), 100, error)) << error;
    ASSERT_TRUE(writer.Finish(error)) << error;
    animation_reader::Animation read;
    ASSERT_TRUE(animation_reader::ReadGif(path, read, error)) << error;
    EXPECT_EQ(read.loop, c.read) << c.loops;
  }
}

// A failed or abandoned animation leaves the earlier file as it was and no
// temporary file; the reasons say what went wrong.
TEST_F(GifAnimationTest, FailuresLeaveTheEarlierFileAndNothingElse) {
  const std::string path = PathOf("kept.gif");
  {
    FILE* earlier = std::fopen(path.c_str(), "w");
    std::fputs("earlier", earlier);
    std::fclose(earlier);
  }
  std::vector<uint8_t> screen(8 * 8, 1);
  std::string error;
  {
    gif_animation::Writer writer;
    ASSERT_TRUE(writer.Open(path, 8, 8, 0, error));
    ASSERT_TRUE(writer.AddFrame(screen.data(), 40, error));
    screen[10] = 16;
    EXPECT_FALSE(writer.AddFrame(screen.data(), 40, error));
    EXPECT_EQ(error, "cannot write " + path + ": colour number 16 is outside the palette");
    EXPECT_FALSE(writer.open());
  }
  {
    gif_animation::Writer writer;
    ASSERT_TRUE(writer.Open(path, 8, 8, 0, error));
    EXPECT_FALSE(writer.Finish(error));
    EXPECT_EQ(error, "cannot write " + path + ": the animation has no frame");
  }
  {
    gif_animation::Writer writer;  // given up when it goes
    screen[10] = 2;
    ASSERT_TRUE(writer.Open(path, 8, 8, 0, error));
    ASSERT_TRUE(writer.AddFrame(screen.data(), 40, error));
  }
  EXPECT_EQ(test_support::ReadFile(path), "earlier");
  EXPECT_EQ(Files(), std::vector<std::string>{"kept.gif"});

  gif_animation::Writer writer;
  const std::string nowhere = PathOf("no/such/folder.gif");
  EXPECT_FALSE(writer.Open(nowhere, 8, 8, 0, error));
  EXPECT_EQ(error.rfind("cannot write " + nowhere + ": ", 0), 0u) << error;
  EXPECT_FALSE(writer.open());
}

}  // namespace
