// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An animated WebP, lossless, of screens of colour numbers. libwebp's
// animation encoder finds what changed from frame to frame itself and keeps
// the encoded frames until the end, when the file is made whole: its
// memory grows with the encoded size, not with the screens.
//
// The file is written under a temporary name and takes its own only when
// Finish succeeds (files::Replacement).

#include <cstdint>
#include <memory>
#include <string>

namespace webp_animation {

class Writer {
 public:
  Writer();
  ~Writer();  // abandons an animation that was not finished
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Opens `path` for frames of width x height pixels played `loops` times
  // (0: for ever). False with `error` ("cannot write PATH: reason").
  bool Open(const std::string& path, int width, int height, int loops, std::string& error);

  // Adds a frame of colour numbers (0..15) shown for `delayMs` milliseconds.
  // False with `error`; the animation is then abandoned.
  bool AddFrame(const uint8_t* pixels, int delayMs, std::string& error);

  // Makes the file; false with `error` (nothing left of it then).
  bool Finish(std::string& error);

  void Abandon();

 private:
  struct Animation;
  std::unique_ptr<Animation> animation_;
};

}  // namespace webp_animation
