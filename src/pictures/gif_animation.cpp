// The animated GIF writer; giflib encodes, in the animation module. Each frame after the
// first is compared with the picture shown before it (the canvas): the
// smallest rectangle holding every changed pixel is written, the unchanged
// pixels inside it in a colour that none of the changed ones has, which the
// frame's graphic control extension makes transparent. Frames are left in
// place when the next one comes, so the canvas is the last frame.

#include "pictures/gif_animation.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// How many of the word's bytes are not 0.
int NonZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return std::popcount((((word & kLow7) + kLow7) | word) & ~kLow7);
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
  std::vector<uint8_t> canvas;   // what the frames written so far show
  std::vector<uint8_t> pending;  // the frame held back
  std::vector<uint8_t> image;    // the rectangle as it is written
  bool holding{false};
  int64_t pendingMs{0};          // the held frame's delay
  int64_t startMs{0};            // when the held frame starts
  int64_t frames{0};
  int writeErrno{0};             // the reason of a failed write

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
    if (frames == 1) {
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

  // Writes the held frame and makes it the canvas.
  bool WriteHeld(std::string& error) {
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
    if (frames > 1) {
      unsigned used = 0;
      int64_t runsAsIs = 0;
      int64_t runsTransparent = 0;
      for (int y = area.top; y < area.top + area.height; ++y) {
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
            used |= (changed ? 1u : 0u) << now[x];
            lastChanged = changed;
            last = now[x];
          }
        }
      }
      for (int c = 0; c < kColourCount && transparent == kNoTransparentColour; ++c) {
        if ((used & (1u << c)) == 0) transparent = c;
      }
      if (runsTransparent > runsAsIs) transparent = kNoTransparentColour;
    }
    uint8_t* out = image.data();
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
    frame.pixels = image.data();
    frame.transparent = transparent;
    frame.centiseconds = HeldCentiseconds();
    std::string reason;
    if (!encoders->putGifImage(gif, &frame, &reason)) {
      error = EncoderFailure(reason);
      return false;
    }
    canvas.swap(pending);
    startMs += pendingMs;
    holding = false;
    return true;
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
  a.image.assign(size, 0);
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
  if (a.holding && !a.WriteHeld(error)) {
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
  if (!a.WriteHeld(error)) {
    Abandon();
    return false;
  }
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
  std::string reason;
  if (a.gif != nullptr) a.encoders->closeGif(a.gif, &reason);
  if (a.replacement.file != nullptr) files::EndReplacement(a.replacement, false, reason);
  animation_.reset();
}

}  // namespace gif_animation
