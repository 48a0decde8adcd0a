// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation.h"

#include <cstdio>
#include <memory>
#include <string>

#include "pictures/gif_animation.h"
#include "pictures/webp_animation.h"
#include "platform/internal/platform_internal.h"
#include "platform/platform.h"
#include "screen/framebuffer.h"
#include "system/files.h"

namespace platform {
namespace {

#ifndef __EMSCRIPTEN__
// Writes an animation in the form its path asks for: one GIF or WebP file, or a numbered picture
// for each frame. BeginAnimation sets up the single shared `animation`, AddAnimationFrame sends
// the current screen to the writer that `kind` selects, and EndAnimation finishes or drops it. A
// failed frame resets the state to None, so later frames are refused until the next begin. Under
// Emscripten, stubs take the place of these functions.
struct AnimationState {
  AnimationKind kind{AnimationKind::None};
  std::unique_ptr<gif_animation::Writer> gif;
  std::unique_ptr<webp_animation::Writer> webp;
  int frames{0};
};
AnimationState animation;
#endif

}  // namespace

AnimationKind AnimationKindOfPath(const std::string& path, std::string& error) {
  int conversions = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') continue;
    if (i + 1 < path.size() && path[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < path.size() && path[j] == '0') ++j;
    // Leading zeros do not count towards the width: %03d has the one-digit width 3, while %100d is
    // refused for its three digits.
    const size_t widthStart = j;
    while (j < path.size() && path[j] >= '0' && path[j] <= '9') ++j;
    if (j >= path.size() || path[j] != 'd' || j - widthStart > 2) {
      error = "a % in the path is followed by %d, %03d (a width of at most 99) or %%";
      return AnimationKind::None;
    }
    ++conversions;
    i = j;
  }
  // NumberedPath would put the same number in each place, and a path without any %d falls through
  // to the single-file formats below.
  if (conversions > 1) {
    error = "the path holds more than one %d";
    return AnimationKind::None;
  }
  if (conversions == 1) {
    if (files::EndsWithIgnoringCase(path, ".png") || files::EndsWithIgnoringCase(path, ".svg") ||
        files::EndsWithIgnoringCase(path, ".pdf")) {
      return AnimationKind::Numbered;
    }
    error = "a path with %d names pictures ending in .png, .svg or .pdf";
    return AnimationKind::None;
  }
  if (files::EndsWithIgnoringCase(path, ".gif")) return AnimationKind::Gif;
  if (files::EndsWithIgnoringCase(path, ".webp")) return AnimationKind::Webp;
  error = "an animation is written to a .gif or .webp file, or to pictures named by a path with %d";
  return AnimationKind::None;
}

std::string NumberedPath(const std::string& path, int number) {
  std::string named;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      named += path[i];
      continue;
    }
    // Reading i + 1 relies on a path that AnimationKindOfPath has accepted, where a % is never the
    // last character.
    if (path[i + 1] == '%') {
      named += '%';
      ++i;
      continue;
    }
    // The conversion the path was checked to hold.
    const size_t end = path.find('d', i);
    char text[128];
    // Only the conversion itself serves as the format, never the rest of the path: "shot%03d.png"
    // with 7 formats "%03d" to "007" and gives "shot007.png". The width of at most 99 fits the
    // buffer.
    std::snprintf(text, sizeof text, path.substr(i, end - i + 1).c_str(), number);
    named += text;
    i = end;
  }
  return named;
}

#ifndef __EMSCRIPTEN__
bool BeginAnimation(std::string& error) {
  const Options& options = CurrentOptions();
  // Replacing the state destroys the writers of an animation still under way, which gives up its
  // file.
  animation = AnimationState{};
  animation.kind = AnimationKindOfPath(options.picturePath, error);
  switch (animation.kind) {
    case AnimationKind::Gif:
      animation.gif = std::make_unique<gif_animation::Writer>();
      return animation.gif->Open(options.picturePath, framebuffer::kWidthPx, framebuffer::kHeightPx, options.loops,
                                 error);
    case AnimationKind::Webp:
      animation.webp = std::make_unique<webp_animation::Writer>();
      return animation.webp->Open(options.picturePath, framebuffer::kWidthPx, framebuffer::kHeightPx, options.loops,
                                  error);
    case AnimationKind::Numbered:
      return true;
    // AnimationKindOfPath has already filled `error`.
    case AnimationKind::None:
      break;
  }
  return false;
}

bool AddAnimationFrame(std::string& error) {
  const Options& options = CurrentOptions();
  bool added = false;
  switch (animation.kind) {
    case AnimationKind::Gif: added = animation.gif->AddFrame(framebuffer::Pixels(), options.frameMs, error); break;
    case AnimationKind::Webp: added = animation.webp->AddFrame(framebuffer::Pixels(), options.frameMs, error); break;
    case AnimationKind::Numbered:
      // frames counts the pictures already written, so the first one is numbered 1.
      added = WritePictureFile(NumberedPath(options.picturePath, animation.frames + 1), options.pngScale, error);
      break;
    case AnimationKind::None: error = "no animation was begun"; break;
  }
  if (!added) {
    // Destroys the writer as well, so AnimationFrames returns 0 after a failure.
    animation = AnimationState{};
    return false;
  }
  ++animation.frames;
  return true;
}

int AnimationFrames() { return animation.frames; }

bool EndAnimation(bool complete, std::string& error) {
  bool ended = true;
  // At most one writer exists. Numbered pictures have none: each was complete when written, so
  // there is nothing to finish, and they stay even when `complete` is false.
  if (complete && animation.gif) ended = animation.gif->Finish(error);
  if (complete && animation.webp) ended = animation.webp->Finish(error);
  // Not finished: the writers give the file up when they go.
  animation = AnimationState{};
  return ended;
}
#else
// The page is given no command line, so it writes no animation (its Record
// button records with the browser's own recorder); nothing of the writers
// is built into it.
bool BeginAnimation(std::string& error) {
  error = "the page writes no animation";
  return false;
}
bool AddAnimationFrame(std::string& error) {
  error = "no animation was begun";
  return false;
}
int AnimationFrames() { return 0; }
// Nothing can have been begun here, so ending is no failure.
bool EndAnimation(bool, std::string&) { return true; }
#endif

}  // namespace platform
