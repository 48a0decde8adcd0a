// The page's preview of a hard copy: the printer's byte stream followed as a
// 24-pin ESC/P printer would print it, as a grey picture of the paper (white
// paper, black dots, a grey line where a form feed starts a page), one pixel
// per 1/180 inch, as the escp2png tool draws it.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "escp_stream.h"

namespace {

struct Picture {
  int widthPx{0};
  int heightPx{0};
  const uint8_t* grey{nullptr};
  char error[256]{};
};

Picture picture;
std::vector<uint8_t> greyPixels;

}  // namespace

extern "C" {

// Fills the picture from `length` bytes of stream at `bytes`; on a stream
// the printer would not print as the hard copy means it, the picture is
// empty and its error says where.
EMSCRIPTEN_KEEPALIVE const Picture* zerlin_page_printout_picture(const uint8_t* bytes, int length) {
  using namespace escp_stream;
  picture = Picture{};
  greyPixels.clear();
  const std::string stream(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(length, 0)));
  Paper paper;
  size_t faultOffset = 0;
  std::string error;
  if (!Print(stream, paper, faultOffset, error)) {
    std::snprintf(picture.error, sizeof picture.error, "offset %zu (%s): %s", faultOffset,
                  Hex(static_cast<unsigned>(faultOffset)).c_str(), error.c_str());
    return &picture;
  }
  // 360 units across per inch; one pixel is two of them at 180 dots per
  // inch, and a dot narrower than that still blackens its pixel.
  constexpr int kUnitsPerPixel = kUnitsPerInch / kRowsPerInch;
  picture.widthPx = (paper.widthUnits + kUnitsPerPixel - 1) / kUnitsPerPixel;
  picture.heightPx = paper.rows;
  greyPixels.assign(static_cast<size_t>(picture.widthPx) * static_cast<size_t>(picture.heightPx), kWhite);
  for (int row = kPageRows; row < paper.rows; row += kPageRows) {
    std::fill_n(greyPixels.begin() + static_cast<ptrdiff_t>(row) * picture.widthPx, picture.widthPx, kPageEdgeGrey);
  }
  for (const Dot& dot : paper.dots) {
    if (dot.row < 0 || dot.row >= paper.rows) continue;
    const int first = dot.xUnit / kUnitsPerPixel;
    const int end = std::min((dot.xUnit + dot.widthUnits + kUnitsPerPixel - 1) / kUnitsPerPixel, picture.widthPx);
    uint8_t* line = greyPixels.data() + static_cast<size_t>(dot.row) * static_cast<size_t>(picture.widthPx);
    for (int x = first; x < end; ++x) line[x] = kBlack;
  }
  picture.grey = greyPixels.data();
  return &picture;
}

}  // extern "C"
