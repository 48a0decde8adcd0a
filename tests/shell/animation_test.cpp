// SPDX-License-Identifier: GPL-3.0-or-later
// Batch animations (--animate): frame k must be the screen a batch picture
// of the same value gives, read back with other decoders than the
// program's; bad sweeps are refused before anything is drawn.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/animation_reader.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace {

using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::RunWithArguments;
using test_support::WriteFixture;

const std::string kExample = std::string(EXAMPLES_DIR) + "/example.fx";
const std::vector<std::string> kClock = {"--clock", "2026-12-19 06:08"};

ProgramRun RunMorvat(const std::string& name, std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), kClock.begin(), kClock.end());
  return RunWithArguments(name, arguments, {"LANG=C.UTF-8", "LC_ALL="});
}

// The screen of a batch picture with these arguments.
std::vector<uint8_t> Rendered(const std::string& name, std::vector<std::string> arguments) {
  const std::string path = OutputPath(name + ".png");
  arguments.insert(arguments.end(), {"--render", path});
  const ProgramRun run = RunMorvat(name, arguments);
  png_reader::Image image;
  std::string error;
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_TRUE(png_reader::Read(path, image, error)) << error;
  return image.indices;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// example.fx with its parameter A's line set to `formula`, as if typed.
std::string ExampleWithA(const std::string& formula) {
  std::string text = test_support::ReadFile(kExample);
  const size_t line = text.find("\nA=");
  text.replace(line + 3, text.find('\n', line + 1) - line - 3, formula);
  return WriteFixture("animation_a_" + formula + ".fx", text);
}

// A sweep of each kind, in each format: the frames read back must be the
// batch pictures of their values (--view with the other angle as the file
// has it, -60 and 60; A's line typed as the number), with the program's
// default timing, looping for ever.
TEST(Animation, EachFrameIsTheBatchPictureOfItsValue) {
  struct Case {
    const char* name;
    std::string sweep;
    std::string extension;
    size_t frames;
    std::vector<std::pair<size_t, std::vector<std::string>>> checked;  // frame, the batch picture's arguments
  };
  const std::vector<Case> cases = {
      {"turn", "angleX=-90:87.5:2.5", ".gif", 72,
       {{0, {kExample, "--view", "-90,60"}},
        {1, {kExample, "--view", "-87.5,60"}},
        {36, {kExample, "--view", "0,60"}},
        {71, {kExample, "--view", "87.5,60"}}}},
      {"tilt", "angleZ=90:0:-10", ".webp", 10,
       {{0, {kExample, "--view", "-60,90"}}, {4, {kExample, "--view", "-60,50"}}, {9, {kExample, "--view", "-60,0"}}}},
      // TO is not reached by a whole step: the last frame is the step before.
      {"parameter", "A=0:2.2:0.5", ".gif", 5,
       {{0, {ExampleWithA("0")}}, {1, {ExampleWithA("0.5")}}, {4, {ExampleWithA("2")}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = OutputPath(std::string("animation_") + c.name + c.extension);
    unlink(path.c_str());
    const ProgramRun run = RunMorvat(std::string("animation_") + c.name, {kExample, "--name", "turn", "--animate", c.sweep, "--render", path});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    animation_reader::Animation read;
    std::string reason;
    ASSERT_TRUE(c.extension == ".gif" ? animation_reader::ReadGif(path, read, reason)
                                      : animation_reader::ReadWebp(path, read, reason))
        << reason;
    ASSERT_EQ(read.frames.size(), c.frames);
    EXPECT_EQ(read.loop, "0");
    for (const auto& frame : read.frames) EXPECT_EQ(frame.delayMs, 40);
    for (const auto& [k, arguments] : c.checked) {
      std::vector<std::string> withName = arguments;
      withName.insert(withName.end(), {"--name", "turn"});
      const std::vector<uint8_t> expected = Rendered(std::string("animation_") + c.name + "_" + std::to_string(k), withName);
      EXPECT_TRUE(read.frames[k].pixels == expected) << "frame " << k;
    }
  }
}

// A path with %d writes one picture a frame, numbered from 1 as the path
// says, each the batch picture of its value; SVG frames too.
TEST(Animation, APathWithDWritesAPictureAFrame) {
  const std::string png = OutputPath("animation_frames_%02d.png");
  const ProgramRun run = RunMorvat("animation_frames", {kExample, "--name", "turn", "--animate", "angleX=10:-10:-10", "--render", png});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const char* views[] = {"10,60", "0,60", "-10,60"};
  for (int k = 0; k < 3; ++k) {
    png_reader::Image image;
    std::string error;
    char name[64];
    std::snprintf(name, sizeof name, "animation_frames_%02d.png", k + 1);
    ASSERT_TRUE(png_reader::Read(OutputPath(name), image, error)) << error;
    EXPECT_TRUE(image.indices == Rendered("animation_frames_view" + std::to_string(k), {kExample, "--name", "turn", "--view", views[k]}))
        << name;
  }
  EXPECT_FALSE(Exists(OutputPath("animation_frames_04.png")));

  const std::string svg = OutputPath("animation_%d%%.svg");
  const ProgramRun vector = RunMorvat("animation_svg", {kExample, "--animate", "angleZ=10:20:10", "--render", svg});
  ASSERT_EQ(vector.exitStatus, 0) << vector.standardError;
  for (const char* name : {"animation_1%.svg", "animation_2%.svg"}) {
    EXPECT_NE(test_support::ReadFile(OutputPath(name)).find("<svg"), std::string::npos) << name;
  }
}

// --frame-ms and --loop, as the files hold them: a GIF's loop extension
// counts the plays after the first, WebP's all of them.
TEST(Animation, FrameTimeAndLoopCountReadBack) {
  const std::string gif = OutputPath("animation_timed.gif");
  ASSERT_EQ(RunMorvat("animation_timed_gif", {"--animate", "angleZ=0:30:10", "--frame-ms", "250", "--loop", "3", "--render", gif}).exitStatus, 0);
  const std::string webp = OutputPath("animation_timed.webp");
  ASSERT_EQ(RunMorvat("animation_timed_webp", {"--animate", "angleZ=0:30:10", "--frame-ms", "70", "--loop", "2", "--render", webp}).exitStatus, 0);
  animation_reader::Animation read;
  std::string reason;
  ASSERT_TRUE(animation_reader::ReadGif(gif, read, reason)) << reason;
  EXPECT_EQ(read.loop, "2");
  ASSERT_EQ(read.frames.size(), 4u);
  for (const auto& frame : read.frames) EXPECT_EQ(frame.delayMs, 250);
  ASSERT_TRUE(animation_reader::ReadWebp(webp, read, reason)) << reason;
  EXPECT_EQ(read.loop, "2");
  ASSERT_EQ(read.frames.size(), 4u);
  for (const auto& frame : read.frames) EXPECT_EQ(frame.delayMs, 70);
}

// What the program would ask at every point that overflows is answered and
// written once per run, with the count of all its repeats at the end. A view
// sweep computes the surface for its first frame only, so it asks exactly
// as often as one batch picture; a parameter sweep computes every frame.
TEST(Animation, WaitsAreWrittenOncePerRunAndAViewSweepComputesOnce) {
  // The questions about overflows, counted from standard error.
  auto overflows = [](const std::string& messages, int& lines) {
    uint64_t count = 0;
    lines = 0;
    bool afterOverflow = false;  // the line before was the question
    std::istringstream in(messages);
    for (std::string line; std::getline(in, line);) {
      const bool overflow = line.find("Overflow") != std::string::npos;
      unsigned long long more = 0;
      const bool repeats = std::sscanf(line.c_str(), "morvat: (the same %llu more times", &more) == 1;
      if (overflow || (repeats && afterOverflow)) {
        ++lines;
        count += repeats ? more : 1;
      }
      afterOverflow = overflow && !repeats;
    }
    return count;
  };
  const std::vector<std::string> formula = {kExample, "--formula", "Exp(X*300)+A"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = formula;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const ProgramRun one = RunMorvat("animation_overflow_one", with({"--render", OutputPath("animation_overflow.png")}));
  ASSERT_EQ(one.exitStatus, 0) << one.standardError;
  int lines = 0;
  const uint64_t once = overflows(one.standardError, lines);
  ASSERT_GT(once, 100u);

  const ProgramRun view = RunMorvat("animation_overflow_view", with({"--animate", "angleX=-60:-50:5", "--render", OutputPath("animation_overflow.gif")}));
  ASSERT_EQ(view.exitStatus, 0) << view.standardError;
  EXPECT_EQ(overflows(view.standardError, lines), once);
  EXPECT_EQ(lines, 2) << view.standardError;  // the question, then its repeats in all

  const ProgramRun parameter = RunMorvat("animation_overflow_a", with({"--animate", "A=1:3:1", "--render", OutputPath("animation_overflow_a.gif")}));
  ASSERT_EQ(parameter.exitStatus, 0) << parameter.standardError;
  EXPECT_EQ(overflows(parameter.standardError, lines), 3 * once);
  EXPECT_EQ(lines, 2) << parameter.standardError;
}

// Refused with status 2 and a message before anything is drawn or written.
TEST(Animation, BadSweepsAndPathsAreRefused) {
  const std::string gif = OutputPath("animation_refused.gif");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--animate", "angleX=0:10:0", "--render", gif}, "--animate angleX=0:10:0: the STEP is 0"},
      {{"--animate", "angleX=-100:10:5", "--render", gif}, "angleX goes from -90 to 90, and -100 is beyond"},
      {{"--animate", "angleZ=0:95:5", "--render", gif}, "angleZ goes from 0 to 90, and 95 is beyond"},
      {{"--animate", "angleZ=0:90:-1", "--render", gif}, "a STEP of -1 never goes from 0 to 90"},
      {{"--animate", "angleX=-90:90:0.05", "--render", gif}, "3601 frames, more than 3600"},
      {{kExample, "--animate", "Q=0:1:1", "--render", gif}, "--animate: no parameter line is named \"Q\""},
      {{"--animate", "angleX=0:10", "--render", gif}, "--animate wants angleX=FROM:TO:STEP"},
      {{"--animate", "angleX=0:1e1:1", "--render", gif}, "--animate wants angleX=FROM:TO:STEP"},
      {{"--animate", "=0:1:1", "--render", gif}, "--animate wants angleX=FROM:TO:STEP"},
      {{"--animate", "angleX=0:10:1"}, "--animate writes to --render PATH.gif, PATH.webp or a PATH with %d"},
      {{"--animate", "angleX=0:10:1", "--render", OutputPath("animation_refused.png")},
       "an animation is written to a .gif or .webp file, or to pictures named by a path with %d"},
      {{"--animate", "angleX=0:10:1", "--render", OutputPath("animation_%d_%d.png")}, "the path holds more than one %d"},
      {{"--animate", "angleX=0:10:1", "--render", OutputPath("animation_%s.png")}, "a % in the path is followed by %d"},
      {{"--animate", "angleX=0:10:1", "--render", OutputPath("animation_%d.gif")}, "ending in .png, .svg or .pdf"},
      {{"--render", gif}, "--render " + gif + " writes an animation (add --animate SWEEP)"},
      {{"--frame-ms", "0", "--animate", "angleX=0:10:1", "--render", gif}, "--frame-ms wants a number from 1 to 655350"},
      {{"--loop", "-1", "--animate", "angleX=0:10:1", "--render", gif}, "--loop wants a number from 0 to 65535"},
      {{"--loop", "2", "--render", OutputPath("animation_refused.png")}, "--frame-ms and --loop time an animation"},
      {{"--png-scale", "2", "--animate", "angleX=0:10:1", "--render", gif}, "--png-scale enlarges PNG pictures"},
  };
  for (const Case& c : cases) {
    unlink(gif.c_str());
    const ProgramRun run = RunMorvat("animation_refused", c.arguments);
    EXPECT_EQ(run.exitStatus, 2) << c.message;
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
    EXPECT_FALSE(Exists(gif)) << c.message;
  }
  EXPECT_FALSE(Exists(OutputPath("animation_refused.png")));
}

}  // namespace
