// SPDX-License-Identifier: GPL-3.0-or-later
// The waits of a batch run: each answered with the key that goes on, said
// on standard error once per repeated wait; a wait that names no answer
// ends the run instead of waiting for ever.

#include "front_ends/front_ends.h"
#include "platform/batch_answers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "text/fixed_text.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/speaker.h"

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void ThrowRunEnded(int status) { throw RunEnded{status}; }

class BatchAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Options options;
    options.headless = true;
    options.picturePath = "unused.png";
    front_ends::Install();
    platform::StartWithOptions(options, 0, nullptr);
    platform::SetRunEndHandler(ThrowRunEnded);
    graphics::SetVideoMode(18);
  }
  void TearDown() override { platform::SetRunEndHandler(nullptr); }
};

void Write(const std::string& bytes) { dos::WriteBytes(bytes.data(), bytes.size()); }

TEST_F(BatchAnswers, EachWaitGetsItsKeyAndIsToldOnce) {
  testing::internal::CaptureStderr();
  Write("\x1b[26;3f");
  Write(Sj(" 計算エラー   続けますか Y/N:"));
  EXPECT_EQ(dos::ReadAnswer('Y', "goes on computing"), 'Y');
  EXPECT_EQ(dos::ReadAnswer('Y', "goes on computing"), 'Y');  // the same on the screen
  batch_answers::ReportAgain(40, 1);
  EXPECT_EQ(dos::ReadAnswer('E', "goes on", " error Kanji code "), 'E');
  Write("\x1b[23;6f");
  Write(Sj("0 で割ろうとした"));
  EXPECT_EQ(dos::ReadAnswer(0x0D), 0x0D);
  Write("\x1b[23;6f");
  EXPECT_EQ(dos::ReadAnswer(0x0D), 0x0D);  // nothing shown: nothing to say
  batch_answers::Finish();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "morvat: 計算エラー   続けますか Y/N: [batch run: answered Y, which goes on computing]\n"
            "morvat: (the same 41 more times)\n"
            "morvat: error Kanji code [batch run: answered E, which goes on]\n"
            "morvat: 0 で割ろうとした\n");
  EXPECT_EQ(platform::BeepCount(), 40);
}

TEST_F(BatchAnswers, TheBeepsCountedStopAtTheLargestCount) {
  // A surface with thousands of dialogues at each of its points counts more
  // beeps than the count holds; the beeps after that leave it where it is.
  testing::internal::CaptureStderr();
  batch_answers::ReportAgain(uint64_t{3} << 31, 1);
  speaker::Tone(1000, 200);
  batch_answers::Finish();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform::BeepCount(), INT_MAX);
}

TEST_F(BatchAnswers, AWaitWithoutAnAnswerEndsTheRun) {
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    dos::ReadKey();
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody types in a batch run"), std::string::npos);
}

}  // namespace
