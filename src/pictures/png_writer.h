// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PNG encoder. Screenshots: 8-bit indexed PNG whose palette is the 16
// screen colours in colour-number order, so a pixel's index is its colour
// number. Pictures of the paper: 8-bit grey, written row by row.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace png_writer {

// Neither side of a picture may be longer than this: the common readers
// refuse larger pictures.
constexpr int kMostPixelsPerSide = 1'000'000;

// Writes width x height colour numbers (row by row), each pixel as `scale`
// x `scale` pixels of the picture (1..16; sharp, no colour in between).
// Returns false and fills `error` when the file cannot be written. The file
// is replaced only once the new one is complete (files::Replacement). The
// memory used does not grow with `scale`: the picture is made and written
// row by row.
bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height, std::string& error,
                  int scale = 1);

// An 8-bit grey picture (0 black .. 255 white) written to an open file row
// by row, for pictures too large to be held whole: the memory used is a
// row and the compressed bytes of at most a few rows. Begin, exactly
// `height` rows of `width` bytes, End; each returns false and fills
// `error` (the reason alone) when it fails, and the picture is then over.
// The caller owns the file and decides whether to keep what was written.
class GreyRows {
 public:
  GreyRows();
  ~GreyRows();
  GreyRows(const GreyRows&) = delete;
  GreyRows& operator=(const GreyRows&) = delete;

  // `dotsPerInch` above 0 is recorded as the picture's density.
  bool Begin(std::FILE* file, int width, int64_t height, double dotsPerInch, std::string& error);
  bool Row(const uint8_t* grey, std::string& error);
  bool End(std::string& error);

 private:
  struct Picture;
  bool WriteFailed(std::string& error);
  std::unique_ptr<Picture> picture_;
};

}  // namespace png_writer
