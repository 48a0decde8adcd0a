// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program and the animation module (zerlin-animation.so, the
// module that knows giflib and libwebp) pass between them: the encoders'
// functions in one table. The module keeps no state of its own; each
// encoder is a handle the program holds. Errors come back as text.

#include <cstdint>
#include <string>

namespace animation_encoders {

// Where the GIF encoder's bytes go: returns how many of `count` were written.
using WriteBytes = int (*)(void* sink, const uint8_t* bytes, int count);

// A frame's image in a GIF: the rectangle at (left, top), its colour
// numbers row by row, the number that stands for "transparent" (-1: none)
// and the delay in hundredths of a second.
struct GifImage {
  int left{0};
  int top{0};
  int width{0};
  int height{0};
  const uint8_t* pixels{nullptr};
  int transparent{-1};
  int centiseconds{0};
};

struct Functions {
  // The file's head: the screen's size, the colours (0xRRGGBB) as the
  // global table and, when `repeats` is not negative, the loop extension
  // with that count (0: for ever). Null with the reason when it fails.
  void* (*openGif)(int width, int height, const uint32_t* colours, int colourCount, int repeats, WriteBytes write,
                   void* sink, std::string* error);
  bool (*putGifImage)(void* gif, const GifImage* image, std::string* error);
  // Ends the file (its trailer) and frees the encoder; false with the reason
  // when the last bytes cannot be written.
  bool (*closeGif)(void* gif, std::string* error);

  // An animated WebP of width x height, lossless, played `loops` times (0:
  // for ever). Null with the reason when it fails.
  void* (*openWebp)(int width, int height, int loops, std::string* error);
  // A frame of 0xAARRGGBB pixels starting at `startMs`.
  bool (*addWebpFrame)(void* webp, const uint32_t* argb, int64_t startMs, std::string* error);
  // The whole file into `bytes`, the last frame ending at `endMs`; frees
  // the encoder. With `bytes` null it is only freed.
  bool (*finishWebp)(void* webp, int64_t endMs, std::string* bytes, std::string* error);
};

using FunctionsEntry = const Functions* (*)();
constexpr const char* kFunctionsEntryName = "ZerlinAnimationEncoders";
constexpr const char* kModuleName = "zerlin-animation.so";

// The module's table, loaded once; null with the reason when it cannot be.
const Functions* Load(std::string& error);

}  // namespace animation_encoders
