// SPDX-License-Identifier: GPL-3.0-or-later
// Compares a vector picture of the screen with a headless screenshot of the
// same screen (see support/vector_compare.h).
//
//   compare_vector expected.png picture.svg|picture.pdf black|white
//
// Exit status 0 when the picture shows the screen, 1 when it does not, 2 on
// a file that cannot be read.

#include <cstdio>
#include <string>

#include "support/vector_compare.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: compare_vector expected.png picture.svg|.pdf black|white\n");
    return 2;
  }
  png_reader::Image screen, raster;
  std::string error;
  if (!png_reader::Read(argv[1], screen, error) || !vector_compare::Rasterise(argv[2], raster, error)) {
    std::fprintf(stderr, "compare_vector: %s\n", error.c_str());
    return 2;
  }
  const auto background = std::string(argv[3]) == "white" ? display_list::Background::White
                                                           : display_list::Background::Black;
  const vector_compare::Comparison c = vector_compare::Compare(screen, raster, background);
  if (c.Same()) return 0;
  std::fprintf(stderr, "compare_vector: %d of %d pixels not shown, %d drawn where the screen is black; first: %s\n",
               c.uncovered, c.linePixels, c.stray, c.firstProblem.c_str());
  return 1;
}
