// SPDX-License-Identifier: GPL-3.0-or-later
// A key script's recording, run as a user would: {Record} ... {Record:PATH}
// writes a GIF whose frames, read back with Pillow's decoder, are the
// screenshots {Shot:...} takes at the same points, each new screen one
// frame shown for one wait (40 ms) or as many as it stayed unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/animation_reader.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace {

using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::RunHeadless;

constexpr int kWaitMs = 40;

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// A run's files are named after its test: the tests run side by side.
std::string Name(const std::string& what) {
  return std::string("recording_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + what;
}

std::vector<uint8_t> Shot(const std::string& path) {
  png_reader::Image image;
  std::string error;
  EXPECT_TRUE(png_reader::Read(path, image, error)) << error;
  return image.indices;
}

animation_reader::Animation Recorded(const std::string& path) {
  animation_reader::Animation animation;
  std::string reason;
  EXPECT_TRUE(animation_reader::ReadGif(path, animation, reason)) << reason;
  return animation;
}

TEST(KeyScriptRecording, TheFramesAreTheScreensShotAtTheSamePoints) {
  // The Name typed (a key a frame), a key that changes nothing ("q" in the
  // menu), moves of the marker.
  const std::vector<std::string> steps = {"{Enter}", "Z", "e", "{Enter}", "q", "q", "{Down}", "{Down}", "{Up}"};
  const auto shot = [](size_t k) { return OutputPath(Name(std::to_string(k) + ".png")); };
  std::string keys = "{Record}{Shot:" + shot(0) + "}";
  for (size_t k = 0; k < steps.size(); ++k) keys += steps[k] + "{Shot:" + shot(k + 1) + "}";
  const std::string gif = OutputPath(Name("r.gif"));
  keys += "{Record:" + gif + "}";
  const ProgramRun run = RunHeadless(Name("run"), keys);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  // The screens shot, a screen unchanged from the one before lengthening it.
  std::vector<std::vector<uint8_t>> screens;
  std::vector<int> delays;
  for (size_t k = 0; k <= steps.size(); ++k) {
    const std::vector<uint8_t> screen = Shot(shot(k));
    if (!screens.empty() && screen == screens.back()) {
      delays.back() += kWaitMs;
      continue;
    }
    screens.push_back(screen);
    delays.push_back(kWaitMs);
  }
  ASSERT_EQ(screens.size(), steps.size() - 1) << "the keys that change nothing did change the screen";
  const animation_reader::Animation animation = Recorded(gif);
  ASSERT_EQ(animation.frames.size(), screens.size());
  for (size_t k = 0; k < screens.size(); ++k) {
    EXPECT_TRUE(animation.frames[k].pixels == screens[k]) << "frame " << k;
    EXPECT_EQ(animation.frames[k].delayMs, delays[k]) << "frame " << k;
  }
  EXPECT_EQ(animation.loop, "0");
}

TEST(KeyScriptRecording, ADragIsAFrameAMotion) {
  const std::string before = OutputPath(Name("before.png"));
  const std::string after = OutputPath(Name("after.png"));
  const std::string gif = OutputPath(Name("r.gif"));
  const std::string draw = "{Enter}Zerlin{Enter}" + Repeat("{Down}", 16) + "{Enter}";
  const std::string drag = "{Shot:" + before + "}{Drag:400,300,420,300}{Shot:" + after + "}";
  const ProgramRun run = RunHeadless(Name("run"), draw + "{Record}" + drag + "{Record:" + gif + "}");
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const animation_reader::Animation animation = Recorded(gif);
  // Each of the 20 motions turns the picture; the press and the release
  // show nothing new and lengthen the frames before them.
  ASSERT_EQ(animation.frames.size(), 21u);
  EXPECT_TRUE(animation.frames.front().pixels == Shot(before));
  EXPECT_TRUE(animation.frames.back().pixels == Shot(after));
  int totalMs = 0;
  for (const auto& frame : animation.frames) totalMs += frame.delayMs;
  EXPECT_EQ(animation.frames.front().delayMs, 2 * kWaitMs);
  EXPECT_EQ(totalMs, (1 + 20 + 1 + 1) * kWaitMs);
}

TEST(KeyScriptRecording, FaultsAreReported) {
  struct Case {
    const char* keys;
    int status;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"{Record}{Down}{Record:/nonexistent/r.gif}", 1,
            "recording not written: cannot write /nonexistent/r.gif: No such file or directory"},
           {"{Record}{Down}", 2, "{Record} at offset 0 is never written"},
       }) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = RunHeadless(Name("fault"), c.keys);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
  }
}

}  // namespace
