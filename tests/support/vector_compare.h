// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Vector pictures (SVG, PDF) against the screen: rasterised at 640 x 480 by
// rsvg-convert or pdftoppm, every coloured pixel of the screen must be drawn
// within one pixel in its colour, and nothing may be drawn more than a pixel
// away from what the screen shows (the antialiased edges of one-pixel lines
// spill into the next pixel).

#include <string>

#include "pictures/display_list.h"
#include "support/png_reader.h"

namespace vector_compare {

// The picture at `path` (.svg or .pdf) rasterised, one pixel per unit.
// False with the command's words in `error`.
bool Rasterise(const std::string& path, png_reader::Image& image, std::string& error);

struct Comparison {
  int linePixels{0};  // coloured pixels of the screen
  int uncovered{0};   // of them, with no pixel of their colour within one pixel
  int stray{0};       // drawn pixels with no coloured screen pixel within one pixel
  std::string firstProblem;
  bool Same() const { return uncovered == 0 && stray == 0; }
};

// `screen` is an indexed screenshot (colour numbers), `raster` the picture
// rasterised, drawn on `background`.
Comparison Compare(const png_reader::Image& screen, const png_reader::Image& raster,
                   display_list::Background background);

// The output of a shell command with its standard error; `status` as
// pclose gives it.
std::string CommandOutput(const std::string& command, int& status);

}  // namespace vector_compare
