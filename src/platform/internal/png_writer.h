#pragma once
// Screenshots: 8-bit indexed PNG whose palette is the 16 screen colours in
// colour-number order, so a pixel's index is its colour number.

#include <cstdint>
#include <string>

namespace png_writer {

// Writes width x height colour numbers (row by row). Returns false and fills
// `error` when the file cannot be written. The file is replaced only once
// the new one is complete (files::Replacement).
bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height,
                  std::string& error);

}  // namespace png_writer
