// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A batch animation (--animate): the screens the program draws, one frame
// each, written to the --render path as they come. The path says what is
// written: an animated GIF (.gif), an animated WebP (.webp), or, with a
// printf-style %d in it, one picture per frame (.png, .svg or .pdf), the
// frames numbered from 1. The end of the run finishes the animation when
// it ends with status 0, and else leaves no animation file.

#include <string>

namespace platform {

enum class AnimationKind { None, Gif, Webp, Numbered };

// What `path` writes as an animation; None (with the reason in `error`)
// when it is not an animation's path: a %d path needs exactly one %d
// conversion (with a width and 0 flag at most, "%%" standing for "%") and
// a .png, .svg or .pdf ending.
AnimationKind AnimationKindOfPath(const std::string& path, std::string& error);

// The picture of frame `number` of a %d path.
std::string NumberedPath(const std::string& path, int number);

// Starts the animation of this run (the options' --render path, frame time
// and loop count). False with the reason in `error`.
bool BeginAnimation(std::string& error);

// The screen as it is now is the next frame. False with the reason; the
// animation is then given up.
bool AddAnimationFrame(std::string& error);

// How many frames were added.
int AnimationFrames();

// Finishes the animation (`complete`) or gives it up. False with the
// reason in `error` when it cannot be finished. The end of the run calls it.
bool EndAnimation(bool complete, std::string& error);

}  // namespace platform
