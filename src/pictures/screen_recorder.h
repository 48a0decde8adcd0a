// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording of the screens shown, as an animated GIF: every screen
// offered that differs from the one before is a frame, shown from the time
// it was offered until the next different one came, so that the animation
// plays as the user saw it. The times are the caller's (milliseconds on
// any clock that does not go back).
//
// A screen shown for less than kShortestFrameMs gives way to the next one:
// viewers show GIF frames shorter than that slower, not faster. The
// recording stops taking screens by itself when it has lasted its longest
// or its file has grown to its largest; what was recorded is kept until it
// is written.
//
// The frames go to a temporary file of the recording's own, which holds no
// name in any folder, and are written to their place when the recording
// ends; the memory used does not grow with the number of frames.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/gif_animation.h"

namespace screen_recorder {

constexpr int kShortestFrameMs = 20;

struct Limits {
  int64_t longestMs{10 * 60 * 1000};
  int64_t largestBytes{100 * 1000 * 1000};
};

// Why a recording takes no more screens.
enum class Stop { None, Longest, Largest };

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts a recording of width x height screens with `pixels` (colour
  // numbers, row by row) as its first, shown from `nowMs`. A recording under
  // way is dropped. False with `error` when the temporary file cannot be made.
  bool Start(const uint8_t* pixels, int width, int height, int64_t nowMs, std::string& error, Limits limits = {});

  // The screen shown at `nowMs`: a new frame when it differs from the last.
  // Returns why the recording stopped when it stops here (then once only),
  // else Stop::None; after that screens are not taken.
  Stop Offer(const uint8_t* pixels, int64_t nowMs);

  // Ends the recording at `nowMs` (or where it stopped) and writes it to
  // `path` (replaced when it exists). False with `error` when it cannot be
  // written; the recording is over either way.
  bool Write(const std::string& path, int64_t nowMs, std::string& error);

  // Drops the recording.
  void Abandon();

  bool recording() const { return descriptor_ >= 0; }
  Stop stopped() const { return stopped_; }
  int64_t frames() const { return frames_; }

 private:
  // Hands the frame held back to the writer, shown until `endMs`.
  bool AddPending(int64_t endMs);
  bool Fail(const std::string& reason);

  gif_animation::Writer writer_;
  int descriptor_{-1};          // the temporary file, -1 when nothing is recorded
  std::string failure_;         // why the recording broke off, empty while it is whole
  Limits limits_;
  Stop stopped_{Stop::None};
  int64_t startMs_{0};
  std::vector<uint8_t> pending_;  // the screen shown now, not yet handed to the writer
  int64_t pendingFromMs_{0};
  int64_t frames_{0};             // frames handed to the writer
};

}  // namespace screen_recorder
