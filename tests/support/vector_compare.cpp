// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/vector_compare.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vector_compare {
namespace {

// Compares a vector picture with a screenshot, allowing one pixel of slack in every direction.
// Rasterise has an outside converter write a PNG, run through CommandOutput, and reads it back as
// an Image. Compare then walks both images in step, once looking from the screen to the picture
// for missing colour and once the other way for stray drawing. Both store pixels row by row, so
// one index means the same place in each.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The largest difference in any one channel: 0xFF0000 and 0xF01000 differ by 15, 16 and 0, giving
// 16. The casts to int matter, as unsigned subtraction would wrap round.
int Distance(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// Looks at the pixel itself and up to eight around it, stopping at the first that passes. Places
// off the image are skipped, so the corner 0,0 has four candidates.
template <typename Test>
bool AnyNeighbour(int x, int y, Test&& test) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && test(ny * kWidth + nx)) return true;
    }
  }
  return false;
}

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

std::string CommandOutput(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  // Reads to the end before pclose, so the command can finish writing.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  status = pclose(pipe);
  return output;
}

bool Rasterise(const std::string& path, png_reader::Image& image, std::string& error) {
  const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  const std::string png = path + ".png";
  // A picture left by an earlier run must not be read as this one's.
  unlink(png.c_str());
  const std::string command = svg ? "rsvg-convert -w 640 -h 480 -o " + Quoted(png) + " " + Quoted(path)
                                  : "pdftoppm -r 72 -png -singlefile " + Quoted(path) + " " + Quoted(path);
  int status = 0;
  const std::string output = CommandOutput(command, status);
  if (status != 0) {
    error = command + ": " + output;
    return false;
  }
  return png_reader::Read(png, image, error);
}

Comparison Compare(const png_reader::Image& screen, const png_reader::Image& raster,
                   display_list::Background background) {
  Comparison c;
  // The loops below index both images by these fixed sizes. Setting `uncovered` to 1 makes Same()
  // false.
  if (screen.width != kWidth || screen.height != kHeight || raster.width != kWidth || raster.height != kHeight) {
    c.uncovered = 1;
    c.firstProblem = "not 640 x 480: the screen " + std::to_string(screen.width) + " x " +
                     std::to_string(screen.height) + ", the picture " + std::to_string(raster.width) + " x " +
                     std::to_string(raster.height);
    return c;
  }
  const uint32_t paper = display_list::ColourRgb(0, background);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int p = y * kWidth + x;
      const int colour = screen.indices[p];
      if (colour != 0) {
        ++c.linePixels;
        // Covered: a pixel nearby is nearer to the colour than half its way
        // from the paper (pixels that a line's edge covers in part lie in
        // between).
        const uint32_t want = display_list::ColourRgb(colour, background);
        // With black paper and 0xFF0000 wanted, 0x800000 is 127 away and passes (254 < 255);
        // 0x7F0000 is 128 away and does not.
        const bool covered =
            AnyNeighbour(x, y, [&](int q) { return 2 * Distance(raster.rgb[q], want) < Distance(want, paper); });
        if (!covered && c.uncovered++ == 0 && c.firstProblem.empty()) {
          c.firstProblem = "colour " + std::to_string(colour) + " missing at " + At(x, y);
        }
      }
      // A difference of up to 8 in a channel still counts as paper.
      if (Distance(raster.rgb[p], paper) > 8 && !AnyNeighbour(x, y, [&](int q) { return screen.indices[q] != 0; })) {
        // `firstProblem` keeps the earliest finding of either kind, hence the check that it is
        // empty.
        if (c.stray++ == 0 && c.firstProblem.empty()) c.firstProblem = "drawn where the screen is black at " + At(x, y);
      }
    }
  }
  return c;
}

}  // namespace vector_compare
