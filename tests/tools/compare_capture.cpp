// SPDX-License-Identifier: GPL-3.0-or-later
// Compares two pictures of the screen: a headless screenshot (indexed PNG)
// with either another screenshot or a capture of the window (an X window
// dump, which shows the screen at an integer scale, centred).
//
//   compare_capture [--below-title] expected.png actual.png
//   compare_capture [--below-title] expected.png window.xwd
//
// With --below-title the title line (pixel rows 0 to 15) is left out.
// Exit status 0 when every pixel matches, 1 when some differ, 2 on a
// file that cannot be read.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "support/png_reader.h"

namespace {

constexpr int kWidthPx = 640;
constexpr int kHeightPx = 480;
constexpr int kTitleLineHeightPx = 16;

// Pixels row by row from the top, each as 0xRRGGBB, so the one at (x, y) is rgb[y * width + x].
struct Capture {
  int width{0};
  int height{0};
  std::vector<uint32_t> rgb;
};

// The caller must make sure that four bytes follow the offset. The widening to 32 bits unsigned
// keeps a top byte of 0x80 or more from being shifted into the sign of an int.
uint32_t BigEndian32(const std::vector<uint8_t>& data, size_t offset) {
  return (uint32_t{data[offset]} << 24) | (uint32_t{data[offset + 1]} << 16) | (uint32_t{data[offset + 2]} << 8) |
         data[offset + 3];
}

// Counts the zero bits below the mask's lowest set bit: 0xFF00 gives 8. An empty mask gives 0,
// where the loop would otherwise never end.
int ShiftOf(uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

bool ReadXwd(const std::string& path, Capture& capture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last header field read below ends at byte 80, so this length covers them all. A file that
  // cannot be opened leaves no data and ends here too.
  if (data.size() < 100) {
    error = path + ": not an X window dump";
    return false;
  }
  const uint32_t headerSize = BigEndian32(data, 0);
  const uint32_t format = BigEndian32(data, 8);
  const uint32_t width = BigEndian32(data, 16);
  const uint32_t height = BigEndian32(data, 20);
  const uint32_t byteOrder = BigEndian32(data, 28);
  const uint32_t bitsPerPixel = BigEndian32(data, 44);
  const uint32_t bytesPerLine = BigEndian32(data, 48);
  const uint32_t masks[3] = {BigEndian32(data, 56), BigEndian32(data, 60), BigEndian32(data, 64)};
  const uint32_t colourCount = BigEndian32(data, 76);
  // The colour map, 12 bytes an entry, lies between header and pixels: a header of 104 bytes and
  // 256 colours put the first pixel at 104 + 3072 = 3176.
  const size_t pixelsAt = headerSize + size_t{colourCount} * 12;
  if (format != 2 || bitsPerPixel != 32 || pixelsAt + size_t{bytesPerLine} * height > data.size()) {
    error = path + ": only 32-bit ZPixmap dumps are read";
    return false;
  }
  capture.width = static_cast<int>(width);
  capture.height = static_cast<int>(height);
  capture.rgb.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Rows start bytesPerLine apart, not width * 4, as a row may end in padding.
      const size_t at = pixelsAt + size_t{y} * bytesPerLine + size_t{x} * 4;
      // The header is big-endian whatever the machine, but the pixels follow the order it names, 0
      // being least significant byte first.
      const uint32_t value = byteOrder == 0 ? (uint32_t{data[at]} | (uint32_t{data[at + 1]} << 8) |
                                               (uint32_t{data[at + 2]} << 16) | (uint32_t{data[at + 3]} << 24))
                                            : BigEndian32(data, at);
      uint32_t colour = 0;
      for (int channel = 0; channel < 3; ++channel) {
        // The masks come in the order red, green, blue, so each part pushes the earlier ones up a
        // byte: 0x12, 0x34 and 0x56 end as 0x123456.
        const uint32_t part = (value & masks[channel]) >> ShiftOf(masks[channel]);
        colour = (colour << 8) | (part & 0xFF);
      }
      capture.rgb[size_t{y} * width + x] = colour;
    }
  }
  return true;
}

int Report(int differences, int firstX, int firstY) {
  if (differences == 0) {
    std::printf("pictures match\n");
    return 0;
  }
  std::printf("%d pixels differ; the first at (%d, %d)\n", differences, firstX, firstY);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The option counts only with two paths after it; with two arguments both are taken as paths.
  const bool belowTitle = argc == 4 && std::string(argv[1]) == "--below-title";
  if (argc != 3 && !belowTitle) {
    std::fprintf(stderr, "usage: compare_capture [--below-title] expected.png actual.png|window.xwd\n");
    return 2;
  }
  const char* expectedPath = argv[argc - 2];
  const std::string actualPath = argv[argc - 1];
  const int fromY = belowTitle ? kTitleLineHeightPx : 0;
  png_reader::Image expected;
  std::string error;
  if (!png_reader::Read(expectedPath, expected, error) || expected.width != kWidthPx ||
      expected.height != kHeightPx) {
    // An empty error means that the picture was read but has the wrong size.
    std::fprintf(stderr, "%s\n", error.empty() ? "expected picture is not 640 x 480" : error.c_str());
    return 2;
  }
  int differences = 0;
  int firstX = -1;
  int firstY = -1;
  // Both scans go row by row from the left, so the place kept is the topmost difference, and the
  // leftmost in its row.
  auto note = [&](int x, int y) {
    if (differences++ == 0) {
      firstX = x;
      firstY = y;
    }
  };
  if (actualPath.size() > 4 && actualPath.compare(actualPath.size() - 4, 4, ".png") == 0) {
    png_reader::Image actual;
    if (!png_reader::Read(actualPath, actual, error) || actual.width != kWidthPx || actual.height != kHeightPx) {
      std::fprintf(stderr, "%s\n", error.empty() ? "actual picture is not 640 x 480" : error.c_str());
      return 2;
    }
    // Palette indices are compared, not colours. Without the title the scan starts at 16 * 640 =
    // 10240, the first pixel of row 16.
    for (int i = fromY * kWidthPx; i < kWidthPx * kHeightPx; ++i) {
      if (expected.indices[i] != actual.indices[i]) note(i % kWidthPx, i / kWidthPx);
    }
    return Report(differences, firstX, firstY);
  }
  Capture capture;
  if (!ReadXwd(actualPath, capture, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // The largest whole scale that fits both ways: a window of 1920 x 1080 allows 3 across but 2
  // down, so 2. The margins are then left 320 and top 60.
  const int scale = std::min(capture.width / kWidthPx, capture.height / kHeightPx);
  if (scale < 1) {
    std::fprintf(stderr, "window of %d x %d is smaller than the screen\n", capture.width, capture.height);
    return 2;
  }
  const int left = (capture.width - kWidthPx * scale) / 2;
  const int top = (capture.height - kHeightPx * scale) / 2;
  std::printf("window %d x %d, scale %d\n", capture.width, capture.height, scale);
  for (int y = fromY; y < kHeightPx; ++y) {
    for (int x = 0; x < kWidthPx; ++x) {
      // The dump holds colours and the screenshot indices, so the index is looked up first; the
      // mask keeps it within 16 entries.
      const uint32_t want = palette::kColours[expected.indices[y * kWidthPx + x] & 0x0F];
      bool same = true;
      // A screen pixel matches only if its whole block of scale x scale window pixels has the
      // colour. The first wrong one ends both loops, so a block counts as one difference at most.
      for (int dy = 0; dy < scale && same; ++dy)
        for (int dx = 0; dx < scale && same; ++dx)
          same = capture.rgb[size_t(top + y * scale + dy) * capture.width + left + x * scale + dx] == want;
      if (!same) note(x, y);
    }
  }
  return Report(differences, firstX, firstY);
}
