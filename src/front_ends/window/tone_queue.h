// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tones the speaker is still to sound, as samples for a sound device that
// asks for them a block at a time. A tone starts when the one before it has
// ended, or at once when none is sounding, so tones asked for in quick
// succession follow one another instead of mixing. The device's thread calls
// Fill while the program calls Add: the caller keeps the two apart (SDL locks
// the device).

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class ToneQueue {
 public:
  // A program that beeps faster than the tones sound would otherwise be heard
  // for long after it stopped: a tone that would wait longer than this for
  // those before it is left out.
  static constexpr int kMostWaitMs = 1000;

  explicit ToneQueue(int sampleRateHz) : sampleRateHz_(sampleRateHz) {}

  // Queues a square-wave tone after those still to sound. A frequency the
  // device cannot carry (above half its sample rate) is silence of the same
  // length. False when the tone is left out (see kMostWaitMs).
  bool Add(int frequencyHz, int durationMs);

  // Writes the next `count` samples: the queued tones in turn, then silence.
  void Fill(int16_t* samples, size_t count);

  // Samples of the queued tones not yet written by Fill.
  size_t PendingSamples() const;

 private:
  struct Tone {
    int frequencyHz{0};
    size_t sampleCount{0};
  };
  static constexpr size_t kMostTones = 16;

  int16_t SampleOf(const Tone& tone, size_t index) const;

  int sampleRateHz_;
  std::array<Tone, kMostTones> tones_{};
  size_t first_{0};  // the tone that sounds now
  size_t count_{0};
  size_t writtenOfFirst_{0};
};

}  // namespace platform
