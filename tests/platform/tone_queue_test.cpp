// SPDX-License-Identifier: GPL-3.0-or-later
// The window's tones as the sound device gets them: each one whole, one
// after the other, silence between them and after them.

#include "front_ends/window/tone_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using platform::ToneQueue;

constexpr int kRateHz = 8000;
constexpr int kFadeSamples = 40;  // 5 ms at 8 kHz

// The samples the device would play, asked for in blocks of an odd size as
// a device does, so that tones start and end inside a block.
std::vector<int16_t> Play(ToneQueue& queue, size_t count) {
  std::vector<int16_t> samples(count, 1);
  constexpr size_t kBlock = 300;
  for (size_t at = 0; at < count; at += kBlock) queue.Fill(samples.data() + at, std::min(kBlock, count - at));
  return samples;
}

// A square wave of `frequencyHz` from `start` for `count` samples: the level
// full away from the faded ends, its sign changing every half period.
void ExpectTone(const std::vector<int16_t>& samples, size_t start, size_t count, int frequencyHz) {
  ASSERT_LE(start + count, samples.size());
  const int16_t full = static_cast<int16_t>(std::abs(samples[start + kFadeSamples]));
  ASSERT_GT(full, 1000);
  EXPECT_EQ(samples[start], 0) << "a tone begins faded in at " << start;
  EXPECT_EQ(samples[start + count - 1], 0) << "a tone ends faded out at " << start + count - 1;
  for (size_t index = kFadeSamples; index + kFadeSamples < count; ++index) {
    const bool high = (index * 2 * frequencyHz / kRateHz) % 2 == 0;
    ASSERT_EQ(samples[start + index], high ? full : -full) << "sample " << start + index;
  }
}

void ExpectSilence(const std::vector<int16_t>& samples, size_t start, size_t end) {
  for (size_t index = start; index < end; ++index) ASSERT_EQ(samples[index], 0) << "sample " << index;
}

TEST(ToneQueue, TonesFollowOneAnotherThenSilence) {
  ToneQueue queue(kRateHz);
  ASSERT_TRUE(queue.Add(1000, 200));  // 1600 samples
  ASSERT_TRUE(queue.Add(500, 100));   // 800 samples
  EXPECT_EQ(queue.PendingSamples(), 2400u);
  const std::vector<int16_t> samples = Play(queue, 4000);
  ExpectTone(samples, 0, 1600, 1000);
  ExpectTone(samples, 1600, 800, 500);
  ExpectSilence(samples, 2400, 4000);
  EXPECT_EQ(queue.PendingSamples(), 0u);
}

TEST(ToneQueue, AToneAfterSilenceStartsAtOnce) {
  ToneQueue queue(kRateHz);
  ExpectSilence(Play(queue, 1000), 0, 1000);
  ASSERT_TRUE(queue.Add(1000, 100));
  const std::vector<int16_t> samples = Play(queue, 1000);
  ExpectTone(samples, 0, 800, 1000);
  ExpectSilence(samples, 800, 1000);
}

TEST(ToneQueue, AToneTheDeviceCannotCarryIsSilenceOfItsLength) {
  ToneQueue queue(kRateHz);
  ASSERT_TRUE(queue.Add(kRateHz / 2, 100));
  ASSERT_TRUE(queue.Add(1000, 100));
  const std::vector<int16_t> samples = Play(queue, 2000);
  ExpectSilence(samples, 0, 800);
  ExpectTone(samples, 800, 800, 1000);
  ExpectSilence(samples, 1600, 2000);
}

TEST(ToneQueue, AToneThatWouldWaitLongerThanASecondIsLeftOut) {
  ToneQueue queue(kRateHz);
  // Five tones of 200 ms: the sixth waits exactly the most, the seventh longer.
  for (int tone = 1; tone <= 6; ++tone) EXPECT_TRUE(queue.Add(1000, 200)) << "tone " << tone;
  EXPECT_FALSE(queue.Add(1000, 200));
  EXPECT_EQ(queue.PendingSamples(), 6u * 1600u);
  // Once one has sounded there is room again.
  Play(queue, 1600);
  EXPECT_TRUE(queue.Add(500, 200));
  const std::vector<int16_t> samples = Play(queue, 6u * 1600u + 500u);
  ExpectTone(samples, 4u * 1600u, 1600, 1000);
  ExpectTone(samples, 5u * 1600u, 1600, 500);
  ExpectSilence(samples, 6u * 1600u, samples.size());
}

}  // namespace
