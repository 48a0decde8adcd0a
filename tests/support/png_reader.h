// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads screenshots back for the tests: any PNG libpng can read, as colours
// and, where they are screen colours, colour numbers.

#include <cstdint>
#include <string>
#include <vector>

namespace png_reader {

struct Image {
  int width = 0;
  int height = 0;
  // As stored in the file, for checking how it was written.
  int bitDepth = 0;
  int colourType = 0;  // A PNG_COLOR_TYPE_* value.
  // The PLTE entries as 0xRRGGBB; empty when the file has none.
  std::vector<uint32_t> palette;
  // One per pixel, row by row. For an indexed file, the palette index; for
  // any other file, the number of the screen colour the pixel has, or
  // kNotAScreenColour.
  std::vector<uint8_t> indices;
  // One per pixel, row by row: 0xRRGGBB, alpha dropped.
  std::vector<uint32_t> rgb;
};

constexpr uint8_t kNotAScreenColour = 0xFF;

// Returns false and fills `error` (with the path and reason) when the file
// cannot be read as a PNG.
bool Read(const std::string& path, Image& image, std::string& error);

}  // namespace png_reader
