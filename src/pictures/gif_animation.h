// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An animated GIF written frame by frame while the frames are made. The
// frames are screens of colour numbers; the 16 screen colours are the
// file's global colour table, so a pixel's index is its colour number. The
// first frame is written whole; each later one only as the rectangle that
// differs from what is shown before it, its pixels that did not change
// transparent where that makes the frame smaller (a small change; not a
// turning view, whose change is everywhere). The file loops (the
// NETSCAPE2.0 extension) unless it plays once.
//
// One frame is held back until the next one comes or the animation is
// finished, so that its delay can still grow: a frame that shows nothing
// new can be given to LengthenLast instead. The memory used is four
// screens and the encoder's, whatever the number of frames.
//
// The file is written under a temporary name and takes its own only when
// Finish succeeds (files::Replacement): a failed or abandoned animation
// leaves the earlier file, or none.

#include <cstdint>
#include <memory>
#include <string>

namespace gif_animation {

// Delays are kept in milliseconds and written in the file's hundredths of
// a second, rounded so that the times at which the frames start add up.
class Writer {
 public:
  Writer();
  ~Writer();  // abandons an animation that was not finished
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Opens `path` for frames of width x height pixels; `loops` is how many
  // times the animation plays (0: for ever). False with `error` ("cannot
  // write PATH: reason") when the file cannot be made.
  bool Open(const std::string& path, int width, int height, int loops, std::string& error);

  // Adds a frame of width x height colour numbers (0..15, row by row) shown
  // for `delayMs` milliseconds. The pixels are copied. False with `error`
  // when writing fails (the frames before are encoded on a thread of the
  // writer's own, so the failure may be an earlier frame's) or a colour
  // number is outside the palette; the animation is then abandoned.
  bool AddFrame(const uint8_t* pixels, int delayMs, std::string& error);

  // Shows the last frame added for `moreMs` milliseconds longer. Nothing
  // when no frame was added.
  void LengthenLast(int moreMs);

  // Writes the frame held back and the end of the file, which then takes
  // its name. False with `error` when a frame was never added or writing
  // fails; nothing is left of the file then.
  bool Finish(std::string& error);

  // Removes what was written; the earlier file stays as it was.
  void Abandon();

  bool open() const { return animation_ != nullptr; }
  int64_t frames() const;  // the frames added so far

 private:
  struct Animation;
  std::unique_ptr<Animation> animation_;
};

}  // namespace gif_animation
