#pragma once
// Screenshots: 8-bit indexed PNG whose palette is the 16 screen colours in
// colour-number order, so a pixel's index is its colour number.

#include <cstdint>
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

}  // namespace png_writer
