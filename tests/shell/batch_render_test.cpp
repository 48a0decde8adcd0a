// SPDX-License-Identifier: GPL-3.0-or-later
// Batch pictures (--render): the picture must be the one a user gets by
// typing the same definition into the menu and choosing Draw, nothing may
// wait for a key, and the exit status must tell a script what happened.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/run_program.h"

extern char** environ;

namespace {

using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::RunHeadless;
using test_support::RunWithArguments;
using test_support::WriteFixture;

const std::string kExamples = EXAMPLES_DIR;

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// From the start (marker on Name): type the name, then go down to Draw.
std::string NameThenDraw(const std::string& name) { return "{Enter}" + name + "{Enter}" + Repeat("{Down}", 16) + "{Enter}"; }

struct Batch {
  ProgramRun run;
  png_reader::Image image;
  bool written{false};
};

Batch RunBatch(const std::string& name, std::vector<std::string> arguments) {
  Batch batch;
  const std::string pngPath = OutputPath(name + ".png");
  unlink(pngPath.c_str());
  arguments.insert(arguments.end(), {"--render", pngPath, "--clock", "2026-12-19 06:08"});
  batch.run = RunWithArguments(name, arguments, {"LANG=C.UTF-8", "LC_ALL="});
  std::string error;
  batch.written = png_reader::Read(pngPath, batch.image, error);
  return batch;
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

TEST(BatchRender, ExamplesGiveThePixelsOfDrawInTheMenu) {
  for (const char* example : {"example", "saddle", "gauss", "ripple", "japanese"}) {
    SCOPED_TRACE(example);
    const std::string file = kExamples + "/" + example + ".fx";
    const Batch batch = RunBatch(std::string("batch_") + example, {file});
    ASSERT_EQ(batch.run.exitStatus, 0) << batch.run.standardError;
    ASSERT_TRUE(batch.written);
    EXPECT_TRUE(batch.run.standardOutput.empty()) << batch.run.standardOutput;
    const ProgramRun typed = RunHeadless(std::string("typed_") + example, NameThenDraw(example), {file});
    ASSERT_EQ(typed.exitStatus, 0) << typed.standardError;
    EXPECT_EQ(DifferingPixels(batch.image.indices, typed.screen), 0);
  }
}

// Each axis name of the examples is drawn, and nothing (frame, ticks,
// surface, other texts) comes within two pixels of it. Where a name is is
// found by drawing the example once more with that name left empty.
TEST(BatchRender, ExamplesShowEveryAxisNameClearOfTheRest) {
  for (const char* example : {"example", "saddle", "gauss", "ripple", "japanese"}) {
    const std::string content = test_support::ReadFile(kExamples + "/" + example + ".fx");
    const Batch whole = RunBatch(std::string("names_") + example, {kExamples + "/" + example + ".fx"});
    ASSERT_TRUE(whole.written) << example;
    // Where the lines that are no comments start; in these files the three
    // after the formula line hold the axes.
    std::vector<size_t> lineStarts;
    for (size_t at = 0; at < content.size();) {
      if (std::string(";':").find(content[at]) == std::string::npos) lineStarts.push_back(at);
      const size_t end = content.find('\n', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    ASSERT_GE(lineStarts.size(), 4u) << example;
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(testing::Message() << example << " axis " << "XYZ"[axis]);
      const size_t open = content.find('"', lineStarts[1 + axis]);
      const size_t close = content.find('"', open + 1);
      ASSERT_NE(close, std::string::npos);
      std::string unnamed = content;
      unnamed.erase(open + 1, close - open - 1);
      const Batch without = RunBatch("names_without", {WriteFixture(std::string(example) + ".fx", unnamed)});
      ASSERT_TRUE(without.written);
      int left = 640, right = -1, top = 480, bottom = -1;
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          const size_t i = static_cast<size_t>(y) * 640 + x;
          if (whole.image.indices[i] == without.image.indices[i]) continue;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      if (right < 0) {
        ADD_FAILURE() << "the name is not drawn";
        continue;
      }
      int touching = 0;
      for (int y = top - 2; y <= bottom + 2; ++y) {
        for (int x = left - 2; x <= right + 2; ++x) {
          const bool inside = x >= left && x <= right && y >= top && y <= bottom;
          if (inside || x < 0 || x >= 640 || y < 0 || y >= 480) continue;
          touching += whole.image.indices[static_cast<size_t>(y) * 640 + x] != 0;
        }
      }
      EXPECT_EQ(touching, 0) << "the name at x " << left << ".." << right << ", y " << top << ".." << bottom;
    }
  }
}

TEST(BatchRender, NameFromOptionFileOrProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* titleText;  // the picture may reach into the title row after the name
  };
  const Case cases[] = {
      {"option", {kExamples + "/gauss.fx", "--name", "ベル曲面"}, "06:08  ベル曲面"},
      {"file", {kExamples + "/gauss.fx"}, "06:08  gauss"},
      // A file name is UTF-8; the Name is kept in Shift-JIS like typed text.
      {"japanese file", {WriteFixture("曲面.fx", test_support::ReadFile(kExamples + "/gauss.fx"))}, "06:08  曲面"},
      {"none", {}, "06:08  Zerlin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Batch batch = RunBatch(std::string("batch_name_") + c.name, c.arguments);
    ASSERT_EQ(batch.run.exitStatus, 0) << batch.run.standardError;
    ProgramRun picture;
    picture.screen = batch.image.indices;
    EXPECT_NE(picture.Row(0).find(c.titleText), std::string::npos) << picture.Row(0);
  }
}

// An override gives the picture of a file that says the same.
TEST(BatchRender, FormulaAndViewOverridesAreTheDefinitionsTheyName) {
  const std::string base = "; fixture\nX^2-Y^2\n2, -2, 1 \"X\"\n2, -2, 1 \"Y\"\n4, -4, 2 \"Z\"\n-60 60\nK=1\n";
  const std::string changed = "; fixture\nX*Y+K\n2, -2, 1 \"X\"\n2, -2, 1 \"Y\"\n4, -4, 2 \"Z\"\n30 20\nK=1\n";
  const std::string basePath = WriteFixture("override_base.fx", base);
  const std::string changedPath = WriteFixture("override_changed.fx", changed);
  const Batch overridden =
      RunBatch("batch_overridden", {basePath, "--name", "s", "--formula", "X*Y+K", "--view", "30,20"});
  const Batch fromFile = RunBatch("batch_from_file", {changedPath, "--name", "s"});
  const Batch plain = RunBatch("batch_plain", {basePath, "--name", "s"});
  ASSERT_EQ(overridden.run.exitStatus, 0) << overridden.run.standardError;
  ASSERT_EQ(fromFile.run.exitStatus, 0) << fromFile.run.standardError;
  EXPECT_EQ(DifferingPixels(overridden.image.indices, fromFile.image.indices), 0);
  EXPECT_GT(DifferingPixels(overridden.image.indices, plain.image.indices), 1000);
}

TEST(BatchRender, GridOverrideIsTheGridSetInItsMenu) {
  const std::string file = kExamples + "/saddle.fx";
  const std::string keys = "{Enter}saddle{Enter}" + Repeat("{Down}", 19) + "{Enter}{Enter}20{Enter}" +
                           Repeat("{Down}", 4) + "{Enter}" + Repeat("{Up}", 3) + "{Enter}";
  const ProgramRun typed = RunHeadless("typed_grid20", keys, {file});
  const Batch batch = RunBatch("batch_grid20", {file, "--grid", "20"});
  ASSERT_EQ(batch.run.exitStatus, 0) << batch.run.standardError;
  EXPECT_EQ(DifferingPixels(batch.image.indices, typed.screen), 0);
}

TEST(BatchRender, BadOptionValuesEndWithStatusTwoAndSayWhy) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const std::string file = kExamples + "/saddle.fx";
  const Case cases[] = {
      {{"--grid", "30"}, "--grid wants 10, 20 or 40"},
      {{"--view", "100,0"}, "--view wants ANGLEX,ANGLEZ"},
      {{"--view", "10,-1"}, "--view wants ANGLEX,ANGLEZ"},
      {{"--view", "10"}, "--view wants ANGLEX,ANGLEZ"},
      {{"--view", "1,2x"}, "--view wants ANGLEX,ANGLEZ"},
      {{"--png-scale", "0"}, "--png-scale wants a number from 1 to 16"},
      {{"--png-scale", "17"}, "--png-scale wants a number from 1 to 16"},
      {{"--formula", ""}, "--formula wants 1 to 80 bytes"},
      {{"--formula", std::string(81, 'X')}, "--formula wants 1 to 80 bytes"},
      {{"--name", ""}, "--name wants 1 to 44 bytes"},
      {{"--name", std::string(45, 'n')}, "--name wants 1 to 44 bytes"},
      {{"--name", "😀"}, "--name wants 1 to 44 bytes"},
      {{"--keys", "{Enter}", "--headless"}, "--render types no keys"},
      {{"--grid"}, "--grid needs a value"},
      {{"--vector-background", "grey"}, "--vector-background wants black or white"},
      {{"--vector-background"}, "--vector-background needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {file, "--render", OutputPath("bad_option.png")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = RunWithArguments("batch_bad_option", arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
  }
  const ProgramRun withoutRender = RunWithArguments("batch_without_render", {"--headless", "--grid", "20"});
  EXPECT_EQ(withoutRender.exitStatus, 2);
  EXPECT_NE(withoutRender.standardError.find("add --render PATH"), std::string::npos);
}

TEST(BatchRender, DefinitionThatDoesNotCompileEndsWithStatusOneAndNoPicture) {
  const Batch badFormula = RunBatch("batch_bad_formula", {kExamples + "/saddle.fx", "--formula", "Sin(X"});
  EXPECT_EQ(badFormula.run.exitStatus, 1);
  EXPECT_FALSE(badFormula.written);
  EXPECT_NE(badFormula.run.standardError.find("morvat: RPN 変換エラー"), std::string::npos)
      << badFormula.run.standardError;

  const std::string badAxis = WriteFixture("bad_axis.fx", "X\n-2, 2, 1 \"X\"\n2, -2, 1 \"Y\"\n1, -1, 1 \"Z\"\n0 0\nA=1\n");
  const Batch axis = RunBatch("batch_bad_axis", {badAxis});
  EXPECT_EQ(axis.run.exitStatus, 1) << axis.run.standardError;
  EXPECT_FALSE(axis.written);

  const Batch missing = RunBatch("batch_missing_file", {OutputPath("no_such_file.fx")});
  EXPECT_EQ(missing.run.exitStatus, 1);
  EXPECT_NE(missing.run.standardError.find("no_such_file.fx"), std::string::npos) << missing.run.standardError;
}

// A --render PNG is a picture, not a screenshot, also when it fails.
TEST(BatchRender, APngThatCannotBeWrittenIsAPictureNotWritten) {
  const std::string path = OutputPath("no_such_folder/picture.png");
  const ProgramRun run = RunWithArguments("batch_unwritable", {kExamples + "/saddle.fx", "--render", path});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.standardError.find("morvat: picture not written: cannot write " + path), std::string::npos)
      << run.standardError;
  EXPECT_EQ(run.standardError.find("screenshot"), std::string::npos) << run.standardError;
}

// Overflows at every point: the question is answered Y each time, so the
// drawing goes on to the end, and what was asked is on standard error once.
TEST(BatchRender, FloatingPointQuestionIsAnsweredYes) {
  const Batch batch = RunBatch("batch_overflow", {kExamples + "/saddle.fx", "--formula", "Exp(X*600)"});
  ASSERT_EQ(batch.run.exitStatus, 0) << batch.run.standardError;
  EXPECT_TRUE(batch.written);
  const std::string& messages = batch.run.standardError;
  EXPECT_NE(messages.find("morvat: 計算エラーが発生した！  Overflow   続けますか Y/N: "
                          "[batch run: answered Y, which goes on computing]\n"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("more times)\n"), std::string::npos);
  EXPECT_NE(messages.find("morvat: 実数オーバーフローがあった\n"), std::string::npos);
}

// After Y to the question about an invalid operation the values are not
// numbers; such a point is not drawn, as one outside the Z range is not: the
// title line and the two rows below it are those of a surface wholly above the
// range (the frame's back edge reaches into them), with no line up to them.
TEST(BatchRender, PointsThatAreNoNumbersAreNotDrawn) {
  const std::string file = WriteFixture("not_a_number.fx", "2*Sin(X)*Cos(Y)^2\n2.8, 0, 1 \"X\"\n4, -2, 1 \"Y\"\n2.2, -1.1, 1 \"Z\"\n-60 60\nA=1\n");
  const Batch none = RunBatch("batch_no_surface", {file, "--formula", "100"});
  ASSERT_TRUE(none.written);
  for (const char* formula : {"ASin(X)", "ASin(2)*X", "Exp(X*1000)-Exp(X*1000)"}) {
    SCOPED_TRACE(formula);
    const Batch batch = RunBatch("batch_not_a_number", {file, "--formula", formula});
    ASSERT_TRUE(batch.written) << batch.run.standardError;
    EXPECT_NE(batch.run.standardError.find("answered Y"), std::string::npos) << batch.run.standardError;
    int differing = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = y < 16 ? 0 : 240; x < 640; ++x) {  // right of the formula
        const size_t at = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
        differing += batch.image.indices[at] != none.image.indices[at];
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// An axis name with a character the font has no pattern for: the window
// waits for E there; a batch run answers E, says so, and draws on.
TEST(BatchRender, ACharacterWithoutAPatternIsAnsweredE) {
  struct Case {
    const char* name;
    std::string file;
    const char* code;
  };
  const std::string axes = "4.0, -2.0, 1.0 \"Y\"\n2.2, -1.1, 1.0 \"Z\"\n-60 60\nA=1\n";
  std::string strayByte = test_support::ReadFile(kExamples + "/japanese.fx");
  strayByte.insert(strayByte.find('\n') - 2, "\xE9");  // no longer UTF-8: read as Shift-JIS
  const Case cases[] = {
      // The smallest file found: a lone lead byte as the X axis name.
      {"lone_lead_byte", "Sin(x)\n2.8, 0.0, 1.0 \"\x82\"\n" + axes, "82 00"},
      {"shift_jis_8540", "Sin(x)\n2.8, 0.0, 1.0 \"\x85\x40\"\n" + axes, "85 40"},
      {"utf8_private_use", "; UTF-8 ラベル\nSin(x)\n2.8, 0.0, 1.0 \"\xEE\x80\x80\"\n" + axes, "F0 40"},
      {"stray_byte", strayByte, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Batch batch = RunBatch(std::string("batch_no_pattern_") + c.name, {WriteFixture(std::string(c.name) + ".fx", c.file)});
    ASSERT_TRUE(batch.run.endedInTime);
    EXPECT_EQ(batch.run.exitStatus, 0) << batch.run.standardError;
    EXPECT_TRUE(batch.written);
    const std::string answer = std::string("morvat: error Kanji code [batch run: answered E, which goes on with the "
                                           "next character (the font has no pattern for ") +
                               (c.code != nullptr ? c.code : "");
    EXPECT_NE(batch.run.standardError.find(answer), std::string::npos) << batch.run.standardError;
  }
}

// No batch run waits for ever: every definition file of the fuzz corpus
// is drawn, or refused, and the run ends.
TEST(BatchRender, EverySeedOfTheDefinitionFileCorpusEnds) {
  const std::string corpus = std::string(SOURCE_DIR) + "/fuzz/corpus/definition_file";
  DIR* folder = opendir(corpus.c_str());
  ASSERT_NE(folder, nullptr);
  int seeds = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    ++seeds;
    const std::string seed = corpus + "/" + entry->d_name;
    const ProgramRun run = RunWithArguments("batch_seed", {seed, "--render", OutputPath("batch_seed.png")});
    EXPECT_TRUE(run.endedInTime) << seed;
    EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << seed << "\n" << run.standardError;
  }
  closedir(folder);
  EXPECT_GT(seeds, 100);
}

// Every step of a power that raises an exception asks; a batch run answers
// each (the counts are those of carrying out every step on its own).
TEST(BatchRender, EveryDialogueOfALongPowerIsAnswered) {
  const Batch batch = RunBatch("batch_long_power", {"--formula", "X^4000"});
  ASSERT_EQ(batch.run.exitStatus, 0) << batch.run.standardError;
  uint64_t underflows = 0;
  uint64_t overflows = 0;
  uint64_t* last = nullptr;
  std::istringstream lines(batch.run.standardError);
  for (std::string line; std::getline(lines, line);) {
    unsigned long long more = 0;
    if (line.find("続けますか Y/N: [batch run: answered Y") != std::string::npos) {
      last = line.find(" Underflow ") != std::string::npos ? &underflows : &overflows;
      ++*last;
    } else if (last != nullptr && std::sscanf(line.c_str(), "morvat: (the same %llu more times)", &more) == 1) {
      *last += more;
    }
  }
  EXPECT_EQ(underflows, 1537549u);
  EXPECT_EQ(overflows, 3457u);
  EXPECT_NE(batch.run.standardError.find("morvat: 実数オーバーフローがあった"), std::string::npos);
}

TEST(BatchRender, PngScaleMakesEveryPixelASharpBlock) {
  const std::string file = kExamples + "/gauss.fx";
  const Batch natural = RunBatch("batch_scale1", {file});
  const Batch tripled = RunBatch("batch_scale3", {file, "--png-scale", "3"});
  ASSERT_EQ(tripled.run.exitStatus, 0) << tripled.run.standardError;
  ASSERT_EQ(tripled.image.width, 1920);
  ASSERT_EQ(tripled.image.height, 1440);
  EXPECT_EQ(tripled.image.palette, natural.image.palette);
  int wrong = 0;
  for (int y = 0; y < 1440; ++y) {
    for (int x = 0; x < 1920; ++x) {
      wrong += tripled.image.indices[static_cast<size_t>(y) * 1920 + x] !=
               natural.image.indices[static_cast<size_t>(y / 3) * 640 + x / 3];
    }
  }
  EXPECT_EQ(wrong, 0);

  // The screenshot of a key-script run is enlarged the same way.
  const std::string shot = OutputPath("scaled_shot.png");
  const ProgramRun run = RunWithArguments("scaled_shot", {"--headless", "--screenshot", shot, "--png-scale", "2"});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  png_reader::Image image;
  std::string error;
  ASSERT_TRUE(png_reader::Read(shot, image, error)) << error;
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);
}

// The most memory a batch picture takes, in KiB, and its exit status.
long PeakKibOfBatch(const std::vector<std::string>& arguments, int& status) {
  std::vector<std::string> all = {MORVAT_PATH, "--clock", "2026-12-19 06:08"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  return usage.ru_maxrss;
}

// An enlarged picture is made and written row by row: 16 times larger
// (10240 x 7680, 78 million pixels) it takes no more memory than the screen
// itself, and every pixel is there.
TEST(BatchRender, AnEnlargedPictureTakesNoMoreMemoryThanTheScreen) {
  const std::string natural = OutputPath("memory_scale1.png");
  const std::string enlarged = OutputPath("memory_scale16.png");
  int status = -1;
  const long naturalKib = PeakKibOfBatch({"--render", natural}, status);
  ASSERT_EQ(status, 0);
  const long enlargedKib = PeakKibOfBatch({"--png-scale", "16", "--render", enlarged}, status);
  ASSERT_EQ(status, 0);
  EXPECT_LT(enlargedKib, naturalKib + 2048) << naturalKib << " KiB at scale 1";
  png_reader::Image small;
  png_reader::Image large;
  std::string error;
  ASSERT_TRUE(png_reader::Read(natural, small, error)) << error;
  ASSERT_TRUE(png_reader::Read(enlarged, large, error)) << error;
  ASSERT_EQ(large.width, 10240);
  ASSERT_EQ(large.height, 7680);
  size_t wrong = 0;
  for (size_t y = 0; y < 7680; ++y) {
    for (size_t x = 0; x < 10240; ++x) wrong += large.indices[y * 10240 + x] != small.indices[(y / 16) * 640 + x / 16];
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
