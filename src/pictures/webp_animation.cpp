// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/webp_animation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pictures/animation_encoders.h"
#include "screen/palette.h"
#include "system/files.h"

namespace webp_animation {
namespace {

// Turns screens of colour numbers into ARGB frames, passes them to the encoder functions that
// animation_encoders::Load returns, and writes the finished animation through a
// files::Replacement. One Animation object carries all state from a successful Open to Finish or
// Abandon; a null animation_ means that none is open, and AddFrame and Finish then fail. The
// replacement receives its bytes only in Finish, in one piece.
constexpr int kColourCount = 16;

}  // namespace

struct Writer::Animation {
  std::string path;
  files::Replacement replacement;
  const animation_encoders::Functions* encoders{nullptr};
  // The encoder's handle; null before it is opened and after finishWebp has taken it, so that
  // Abandon does not finish it twice.
  void* webp{nullptr};
  std::vector<uint32_t> argb;  // a frame as the encoder takes it
  int64_t endMs{0};            // when the frames added so far end
  int64_t frames{0};

  std::string Failure(const std::string& reason) const { return "cannot write " + path + ": " + reason; }
};

Writer::Writer() = default;

Writer::~Writer() { Abandon(); }

bool Writer::Open(const std::string& path, int width, int height, int loops, std::string& error) {
  Abandon();
  // WebP allows at most 16383 pixels a side and stores the loop count in 16 bits.
  if (width <= 0 || height <= 0 || width > 16383 || height > 16383 || loops < 0 || loops > 0xFFFF) {
    error = "cannot write " + path + ": no animation of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels played " + std::to_string(loops) + " times can be written";
    return false;
  }
  std::string reason;
  // Loaded before the replacement is begun, so that a failure here leaves no file to clean up.
  const animation_encoders::Functions* encoders = animation_encoders::Load(reason);
  if (encoders == nullptr) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  auto animation = std::make_unique<Animation>();
  Animation& a = *animation;
  a.path = path;
  a.encoders = encoders;
  if (!files::BeginReplacement(path, a.replacement, reason)) {
    error = a.Failure(reason);
    return false;
  }
  a.webp = encoders->openWebp(width, height, loops, &reason);
  if (a.webp == nullptr) {
    // The message is composed first because EndReplacement may reuse `reason`.
    error = a.Failure(reason);
    files::EndReplacement(a.replacement, false, reason);
    return false;
  }
  a.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // Handed over only when every step has succeeded; after a failed Open, animation_ is null.
  animation_ = std::move(animation);
  return true;
}

bool Writer::AddFrame(const uint8_t* pixels, int delayMs, std::string& error) {
  if (!animation_) {
    error = "no animation is open";
    return false;
  }
  Animation& a = *animation_;
  for (size_t k = 0; k < a.argb.size(); ++k) {
    if (pixels[k] >= kColourCount) {
      // The message needs the path held in `a`, which Abandon destroys.
      error = a.Failure("colour number " + std::to_string(pixels[k]) + " is outside the palette");
      Abandon();
      return false;
    }
    a.argb[k] = 0xFF000000u | palette::kColours[pixels[k]];
  }
  std::string reason;
  // The encoder is given the time a frame begins, not its length: with delays of 100 and 50 ms the
  // frames start at 0 and 100, and Finish passes 150 as the end of the last.
  if (!a.encoders->addWebpFrame(a.webp, a.argb.data(), a.endMs, &reason)) {
    error = a.Failure(reason);
    Abandon();
    return false;
  }
  a.endMs += delayMs > 0 ? delayMs : 0;
  ++a.frames;
  return true;
}

bool Writer::Finish(std::string& error) {
  if (!animation_) {
    error = "no animation is open";
    return false;
  }
  Animation& a = *animation_;
  if (a.frames == 0) {
    error = a.Failure("the animation has no frame");
    Abandon();
    return false;
  }
  std::string bytes;
  std::string reason;
  const bool made = a.encoders->finishWebp(a.webp, a.endMs, &bytes, &reason);
  a.webp = nullptr;
  // Cleared so that a value left by an earlier call is not reported as the reason for a failed
  // write.
  errno = 0;
  const bool written = made && std::fwrite(bytes.data(), 1, bytes.size(), a.replacement.file) == bytes.size();
  if (!made) error = a.Failure(reason);
  if (made && !written) error = a.Failure(std::strerror(errno != 0 ? errno : EIO));
  // Closing flushes the file, so its failure is a write failure too.
  const bool closed = files::EndReplacement(a.replacement, written, reason);
  if (written && !closed) error = a.Failure(reason);
  animation_.reset();
  return written && closed;
}

void Writer::Abandon() {
  if (!animation_) return;
  Animation& a = *animation_;
  std::string reason;
  // With null for the bytes, the encoder is ended without a file being taken from it.
  if (a.webp != nullptr) a.encoders->finishWebp(a.webp, 0, nullptr, &reason);
  if (a.replacement.file != nullptr) files::EndReplacement(a.replacement, false, reason);
  animation_.reset();
}

}  // namespace webp_animation
