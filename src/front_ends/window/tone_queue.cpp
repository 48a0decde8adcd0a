// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/window/tone_queue.h"

#include <algorithm>

namespace platform {
namespace {

constexpr double kToneAmplitude = 0.15 * 32767.0;
// A short ramp at both ends of a tone keeps the speaker from clicking.
constexpr int kToneFadeMs = 5;

}  // namespace

bool ToneQueue::Add(int frequencyHz, int durationMs) {
  if (durationMs <= 0 || sampleRateHz_ <= 0) return true;
  const size_t mostWaitSamples = static_cast<size_t>(sampleRateHz_) * kMostWaitMs / 1000;
  if (count_ == tones_.size() || PendingSamples() > mostWaitSamples) return false;
  const size_t sampleCount = static_cast<size_t>(sampleRateHz_) * static_cast<size_t>(durationMs) / 1000;
  if (sampleCount == 0) return true;
  const bool audible = frequencyHz > 0 && frequencyHz < sampleRateHz_ / 2;
  tones_[(first_ + count_) % tones_.size()] = Tone{audible ? frequencyHz : 0, sampleCount};
  ++count_;
  return true;
}

void ToneQueue::Fill(int16_t* samples, size_t count) {
  for (size_t index = 0; index < count; ++index) {
    if (count_ == 0) {
      std::fill(samples + index, samples + count, int16_t{0});
      break;
    }
    const Tone& tone = tones_[first_];
    samples[index] = SampleOf(tone, writtenOfFirst_);
    if (++writtenOfFirst_ == tone.sampleCount) {
      writtenOfFirst_ = 0;
      first_ = (first_ + 1) % tones_.size();
      --count_;
    }
  }
}

size_t ToneQueue::PendingSamples() const {
  size_t pending = 0;
  for (size_t index = 0; index < count_; ++index) pending += tones_[(first_ + index) % tones_.size()].sampleCount;
  return pending - (count_ > 0 ? writtenOfFirst_ : 0);
}

// A square wave like the PC speaker's, faded in and out. The half period is
// counted in whole samples from the tone's start, so every tone begins on
// the same edge.
int16_t ToneQueue::SampleOf(const Tone& tone, size_t index) const {
  if (tone.frequencyHz == 0) return 0;
  const size_t halfPeriods = index * 2 * static_cast<size_t>(tone.frequencyHz) / static_cast<size_t>(sampleRateHz_);
  double level = halfPeriods % 2 == 0 ? kToneAmplitude : -kToneAmplitude;
  const size_t fadeSamples =
      std::min(tone.sampleCount / 2, static_cast<size_t>(sampleRateHz_) * kToneFadeMs / 1000);
  const size_t fromEdge = std::min(index, tone.sampleCount - 1 - index);
  if (fromEdge < fadeSamples) level *= static_cast<double>(fromEdge) / static_cast<double>(fadeSamples);
  return static_cast<int16_t>(level);
}

}  // namespace platform
