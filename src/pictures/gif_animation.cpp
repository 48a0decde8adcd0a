// SPDX-License-Identifier: GPL-3.0-or-later
// The animated GIF writer; giflib encodes, in the animation module. Each
// frame after the first is compared with the picture shown before it (the
// canvas): the smallest rectangle holding every changed pixel is written,
// the unchanged pixels inside it in a colour that none of the changed ones
// has, which the frame's graphic control extension makes transparent.
// Frames are left in place when the next one comes, so the canvas is the
// last frame. The images are encoded by a thread of their own while the
// program makes the next frame.

#include "pictures/gif_animation.h"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "pictures/animation_encoders.h"
#include "screen/palette.h"
#include "system/files.h"

namespace gif_animation {
namespace {

constexpr int kColourCount = 16;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr int kMostCentiseconds = 0xFFFF;
constexpr int kNoTransparentColour = -1;
// Runs are counted in one row of so many: enough to tell the kinds apart.
constexpr int kRowsPerCountedRow = 4;

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// How many of the word's bytes are not 0: their top bits, added up by a
// multiplication into the top byte.
int NonZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const uint64_t tops = ((((word & kLow7) + kLow7) | word) & ~kLow7) >> 7;
  return static_cast<int>((tops * 0x0101010101010101u) >> 56);
}

// The rectangle of a frame that is written.
struct Rectangle {
  int left{0};
  int top{0};
  int width{0};
  int height{0};
};

}  // namespace

struct Writer::Animation {
  std::string path;
  files::Replacement replacement;
  const animation_encoders::Functions* encoders{nullptr};
  void* gif{nullptr};
  int width{0};
  int height{0};
  std::vector<uint8_t> canvas;     // what the frames handed over show
  std::vector<uint8_t> pending;    // the frame held back
  std::vector<uint8_t> images[2];  // a frame's rectangle as it is written: one encoded, one made
  int making{0};                   // the image made next
  bool holding{false};
  int64_t pendingMs{0};            // the held frame's delay
  int64_t startMs{0};              // when the held frame starts
  int64_t frames{0};               // added
  int64_t handedOver{0};
  animation_encoders::GifImage job;  // the image handed over to be encoded
  int writeErrno{0};               // the reason of a failed write
  // The images are encoded by a thread of their own while the program makes
  // the next frame; the mutex guards the three fields after it.
  bool threaded{false};
  pthread_t thread{};
  std::mutex mutex;
  std::condition_variable wake;
  bool jobWaiting{false};        // handed over and not yet written
  bool stopping{false};
  std::string jobError;          // why a frame could not be written

  std::string Failure(const std::string& reason) const { return "cannot write " + path + ": " + reason; }

  // A failed write says the system's reason, else the encoder's.
  std::string EncoderFailure(const std::string& reason) const {
    return Failure(writeErrno != 0 ? std::strerror(writeErrno) : reason);
  }

  // The delay of the held frame in hundredths of a second: the difference
  // of its end and start rounded, so that no rounding adds up.
  int HeldCentiseconds() const {
    const int64_t end = (startMs + pendingMs + 5) / 10;
    const int64_t start = (startMs + 5) / 10;
    return static_cast<int>(std::clamp<int64_t>(end - start, 0, kMostCentiseconds));
  }

  Rectangle Changed() const {
    Rectangle changed;
    if (handedOver == 0) {
      changed.width = width;
      changed.height = height;
      return changed;
    }
    const auto w = static_cast<size_t>(width);
    int top = 0;
    while (top < height && std::memcmp(&pending[top * w], &canvas[top * w], w) == 0) ++top;
    if (top == height) {
      // Nothing changed: one transparent pixel.
      changed.width = 1;
      changed.height = 1;
      return changed;
    }
    int bottom = height - 1;
    while (std::memcmp(&pending[bottom * w], &canvas[bottom * w], w) == 0) --bottom;
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
      const uint8_t* now = &pending[y * w];
      const uint8_t* before = &canvas[y * w];
      int x = 0;
      while (x < left && now[x] == before[x]) ++x;
      left = std::min(left, x);
      int r = width - 1;
      while (r > right && now[r] == before[r]) --r;
      right = std::max(right, r);
    }
    changed.left = left;
    changed.top = top;
    changed.width = right - left + 1;
    changed.height = bottom - top + 1;
    return changed;
  }

  // Whether the rectangle as it is has fewer runs of one colour than with
  // its unchanged pixels as one colour, counted in every fourth row.
  bool FewerRunsAsIs(const Rectangle& area) const {
    const auto w = static_cast<size_t>(width);
    int64_t runsAsIs = 0;
    int64_t runsTransparent = 0;
    for (int y = area.top; y < area.top + area.height; y += kRowsPerCountedRow) {
      const uint8_t* now = &pending[y * w + area.left];
      const uint8_t* before = &canvas[y * w + area.left];
      bool lastChanged = false;
      uint8_t last = now[0];
      for (int x = 0; x < area.width;) {
        // Eight unchanged pixels at a time: one run with "unchanged", as
        // many as their colours make as they are.
        if (x + 8 <= area.width && LoadWord(now + x) == LoadWord(before + x)) {
          const uint64_t word = LoadWord(now + x);
          const uint64_t shifted = kLittleEndian ? word << 8 | last : word >> 8 | uint64_t{last} << 56;
          runsAsIs += NonZeroBytes(word ^ shifted);
          runsTransparent += lastChanged ? 1 : 0;
          lastChanged = false;
          last = now[x + 7];
          x += 8;
          continue;
        }
        const int end = std::min(x + 8, area.width);
        for (; x < end; ++x) {
          const bool changed = now[x] != before[x];
          runsAsIs += now[x] != last ? 1 : 0;
          runsTransparent += changed != lastChanged || (changed && now[x] != last) ? 1 : 0;
          lastChanged = changed;
          last = now[x];
        }
      }
    }
    return runsAsIs < runsTransparent;
  }

  // The colours the changed pixels have, a bit each.
  unsigned ChangedColours(const Rectangle& area) const {
    const auto w = static_cast<size_t>(width);
    unsigned used = 0;
    for (int y = area.top; y < area.top + area.height; ++y) {
      const uint8_t* now = &pending[y * w + area.left];
      const uint8_t* before = &canvas[y * w + area.left];
      for (int x = 0; x < area.width;) {
        if (x + 8 <= area.width && LoadWord(now + x) == LoadWord(before + x)) {
          x += 8;
          continue;
        }
        const int end = std::min(x + 8, area.width);
        for (; x < end; ++x) used |= (now[x] != before[x] ? 1u : 0u) << now[x];
      }
    }
    return used;
  }

  // The held frame's image, made in images[making]; the frame is then the
  // canvas.
  animation_encoders::GifImage MakeImage() {
    const Rectangle area = Changed();
    const auto w = static_cast<size_t>(width);
    // A colour that no changed pixel has can stand for "unchanged". That
    // makes a frame smaller when the change is small, and larger when it is
    // everywhere (a turning view: the unchanged background would become
    // another colour among the changed black): the rectangle is written with
    // the kind that has fewer runs of one colour, which the encoder's codes
    // follow closely. When every colour changed somewhere it is written as it
    // is.
    int transparent = kNoTransparentColour;
    if (handedOver > 0 && !FewerRunsAsIs(area)) {
      const unsigned used = ChangedColours(area);
      for (int c = 0; c < kColourCount && transparent == kNoTransparentColour; ++c) {
        if ((used & (1u << c)) == 0) transparent = c;
      }
    }
    uint8_t* out = images[making].data();
    const uint64_t transparentWord = transparent == kNoTransparentColour ? 0 : 0x0101010101010101u * static_cast<uint64_t>(transparent);
    for (int y = area.top; y < area.top + area.height; ++y, out += area.width) {
      const uint8_t* now = &pending[y * w + area.left];
      const uint8_t* before = &canvas[y * w + area.left];
      if (transparent == kNoTransparentColour) {
        std::memcpy(out, now, static_cast<size_t>(area.width));
        continue;
      }
      for (int x = 0; x < area.width;) {
        if (x + 8 <= area.width && LoadWord(now + x) == LoadWord(before + x)) {
          std::memcpy(out + x, &transparentWord, 8);
          x += 8;
          continue;
        }
        const int end = std::min(x + 8, area.width);
        for (; x < end; ++x) out[x] = now[x] == before[x] ? static_cast<uint8_t>(transparent) : now[x];
      }
    }
    animation_encoders::GifImage frame;
    frame.left = area.left;
    frame.top = area.top;
    frame.width = area.width;
    frame.height = area.height;
    frame.pixels = images[making].data();
    frame.transparent = transparent;
    frame.centiseconds = HeldCentiseconds();
    canvas.swap(pending);
    return frame;
  }

  // Encodes the image handed over.
  bool WriteJob(std::string& error) {
    std::string reason;
    if (!encoders->putGifImage(gif, &job, &reason)) {
      error = EncoderFailure(reason);
      return false;
    }
    return true;
  }

  // Hands the held frame over to be written, by the writing thread when
  // there is one. False with the reason when an earlier frame failed.
  bool HandOver(std::string& error) {
    // The image is made while the one before is encoded.
    const animation_encoders::GifImage image = MakeImage();
    startMs += pendingMs;
    holding = false;
    ++handedOver;
    if (!WaitForWriting(error)) return false;
    job = image;
    making = 1 - making;
    if (!threaded) return WriteJob(error);
    std::lock_guard<std::mutex> lock(mutex);
    jobWaiting = true;
    wake.notify_all();
    return true;
  }

  // Waits until the frame handed over is written; false with the reason
  // when it, or one before, could not be.
  bool WaitForWriting(std::string& error) {
    if (!threaded) return true;
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [this] { return !jobWaiting; });
    if (!jobError.empty()) error = jobError;
    return jobError.empty();
  }

  // The writing thread: each image handed over, until told to stop.
  static void* Write(void* self) {
    Animation& a = *static_cast<Animation*>(self);
    std::unique_lock<std::mutex> lock(a.mutex);
    for (;;) {
      a.wake.wait(lock, [&a] { return a.jobWaiting || a.stopping; });
      if (!a.jobWaiting) return nullptr;
      std::string error;
      bool ok = a.jobError.empty();
      if (ok) {
        lock.unlock();
        ok = a.WriteJob(error);
        lock.lock();
      }
      if (!ok && a.jobError.empty()) a.jobError = error;
      a.jobWaiting = false;
      a.wake.notify_all();
    }
  }

  void StartThread() {
#if !defined(__EMSCRIPTEN__)
    threaded = pthread_create(&thread, nullptr, Write, this) == 0;
#endif
  }

  // Ends the writing thread once it has written what it was given.
  void StopThread() {
    if (!threaded) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      wake.notify_all();
    }
    pthread_join(thread, nullptr);
    threaded = false;
  }

  // The encoder's output: the bytes go to the temporary file.
  static int WriteBytes(void* sink, const uint8_t* bytes, int count) {
    auto* animation = static_cast<Animation*>(sink);
    errno = 0;
    const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(count), animation->replacement.file);
    if (written != static_cast<size_t>(count) && animation->writeErrno == 0) animation->writeErrno = errno != 0 ? errno : EIO;
    return static_cast<int>(written);
  }
};

Writer::Writer() = default;

Writer::~Writer() { Abandon(); }

int64_t Writer::frames() const { return animation_ ? animation_->frames : 0; }

bool Writer::Open(const std::string& path, int width, int height, int loops, std::string& error) {
  Abandon();
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || loops < 0 || loops > 0x10000) {
    error = "cannot write " + path + ": no animation of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels played " + std::to_string(loops) + " times can be written";
    return false;
  }
  std::string reason;
  const animation_encoders::Functions* encoders = animation_encoders::Load(reason);
  if (encoders == nullptr) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  auto animation = std::make_unique<Animation>();
  Animation& a = *animation;
  a.path = path;
  a.width = width;
  a.height = height;
  a.encoders = encoders;
  if (!files::BeginReplacement(path, a.replacement, reason)) {
    error = a.Failure(reason);
    return false;
  }
  // Played once: no loop extension, which readers take as once.
  const int repeats = loops == 1 ? -1 : loops == 0 ? 0 : loops - 1;
  a.gif = encoders->openGif(width, height, palette::kColours, kColourCount, repeats, Animation::WriteBytes, &a, &reason);
  if (a.gif == nullptr) {
    error = a.EncoderFailure(reason);
    files::EndReplacement(a.replacement, false, reason);
    return false;
  }
  const auto size = static_cast<size_t>(width) * static_cast<size_t>(height);
  a.canvas.assign(size, 0);
  a.pending.assign(size, 0);
  a.images[0].assign(size, 0);
  a.images[1].assign(size, 0);
  a.StartThread();
  animation_ = std::move(animation);
  return true;
}

bool Writer::AddFrame(const uint8_t* pixels, int delayMs, std::string& error) {
  if (!animation_) {
    error = "no animation is open";
    return false;
  }
  Animation& a = *animation_;
  const size_t size = a.pending.size();
  uint64_t all = 0;
  size_t k = 0;
  for (; k + 8 <= size; k += 8) all |= LoadWord(pixels + k);
  for (; k < size; ++k) all |= pixels[k];
  if ((all & 0xF0F0F0F0F0F0F0F0u) != 0) {
    size_t first = 0;
    while (pixels[first] < kColourCount) ++first;
    error = a.Failure("colour number " + std::to_string(pixels[first]) + " is outside the palette");
    Abandon();
    return false;
  }
  if (a.holding && !a.HandOver(error)) {
    Abandon();
    return false;
  }
  std::memcpy(a.pending.data(), pixels, size);
  a.pendingMs = std::max(delayMs, 0);
  a.holding = true;
  ++a.frames;
  return true;
}

void Writer::LengthenLast(int moreMs) {
  if (animation_ && animation_->holding) animation_->pendingMs += std::max(moreMs, 0);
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
  if (!a.HandOver(error) || !a.WaitForWriting(error)) {
    Abandon();
    return false;
  }
  a.StopThread();
  std::string reason;
  const bool encoded = a.encoders->closeGif(a.gif, &reason) && a.writeErrno == 0;
  a.gif = nullptr;
  if (!encoded) error = a.EncoderFailure(reason);
  // Closing flushes the last of the file, so its failure is a write failure.
  const bool closed = files::EndReplacement(a.replacement, encoded, reason);
  if (encoded && !closed) error = a.Failure(reason);
  animation_.reset();
  return encoded && closed;
}

void Writer::Abandon() {
  if (!animation_) return;
  Animation& a = *animation_;
  a.StopThread();
  std::string reason;
  if (a.gif != nullptr) a.encoders->closeGif(a.gif, &reason);
  if (a.replacement.file != nullptr) files::EndReplacement(a.replacement, false, reason);
  animation_.reset();
}

}  // namespace gif_animation
