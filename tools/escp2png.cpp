// Shows what a 24-pin ESC/P printer would put on paper for the byte stream
// of a hard copy, for those who have no such printer:
//
//   escp2png STREAM OUT.png
//
// It knows the commands the hard copy sends and nothing else: LF, FF, the
// blank, ESC @ (reset), ESC 3 n (line spacing n/180 inch) and the 24-dot bit
// images ESC * 33 / 38 / 39. Any other byte is refused with its offset, so a
// stream the printer would print differently is never shown as if it were
// right.
//
// The picture is white paper with black dots at the printer's own densities:
// 180 dots per inch both ways when every bit image is at triple density
// (mode 39, the one the program sends), else 360 per inch, on which the 120
// (mode 33) and 90 (mode 38) dots per inch fall on whole pixels too. The PNG
// records its density, so a viewer at actual size shows the paper's size. The
// paper starts where the stream starts; a form feed goes on to the next page,
// 11 inches further down, whose top edge is drawn as a grey line.

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "escp_stream.h"
#include "platform/files.h"

namespace {

using namespace escp_stream;

struct ErrorReport {
  char message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* report = static_cast<ErrorReport*>(png_get_error_ptr(png));
  std::snprintf(report->message, sizeof report->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// One row of the picture at a time, the dots sorted by row, so that a long
// page needs no picture in memory. Nothing with a destructor lives between
// setjmp and a possible longjmp.
bool Encode(std::FILE* file, const Paper& paper, const Dot* dots, size_t dotCount, uint8_t* line,
            ErrorReport& report) {
  const int unitsPerPixel = paper.onlyTripleDensity ? 2 : 1;
  const int pixelsPerRow = paper.onlyTripleDensity ? 1 : 2;
  const int dotsPerInch = kUnitsPerInch / unitsPerPixel;
  const int widthPx = (paper.widthUnits + unitsPerPixel - 1) / unitsPerPixel;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &report, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(widthPx), static_cast<png_uint_32>(paper.rows * pixelsPerRow),
               8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto dotsPerMetre = static_cast<png_uint_32>(dotsPerInch / 0.0254 + 0.5);
  png_set_pHYs(png, info, dotsPerMetre, dotsPerMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  size_t next = 0;
  for (int row = 0; row < paper.rows; ++row) {
    const bool pageEdge = row > 0 && row % kPageRows == 0;
    std::memset(line, pageEdge ? kPageEdgeGrey : kWhite, static_cast<size_t>(widthPx));
    for (; next < dotCount && dots[next].row == row; ++next) {
      const int first = dots[next].xUnit / unitsPerPixel;
      const int end = (dots[next].xUnit + dots[next].widthUnits + unitsPerPixel - 1) / unitsPerPixel;
      for (int x = first; x < end && x < widthPx; ++x) line[x] = kBlack;
    }
    for (int copy = 0; copy < pixelsPerRow; ++copy) png_write_row(png, line);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePicture(const std::string& path, Paper& paper, std::string& error) {
  std::stable_sort(paper.dots.begin(), paper.dots.end(), [](const Dot& a, const Dot& b) { return a.row < b.row; });
  std::vector<uint8_t> line(static_cast<size_t>(paper.widthUnits) + 1);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  ErrorReport report{};
  const bool encoded = Encode(file, paper, paper.dots.data(), paper.dots.size(), line.data(), report);
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = !encoded ? std::string(report.message) : std::string(std::strerror(errno));
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "Usage: escp2png STREAM OUT.png\n"
                 "Writes the page a 24-pin ESC/P printer would print for STREAM, the bytes of a hard copy\n"
                 "(morvat --printer STREAM), as a grey PNG at the printer's dot densities.\n");
    return 2;
  }
  const std::string streamPath = argv[1];
  const std::string picturePath = argv[2];
  std::string stream;
  std::string error;
  if (!files::ReadWholeFile(streamPath, stream, error)) {
    std::fprintf(stderr, "escp2png: %s cannot be read: %s\n", streamPath.c_str(), error.c_str());
    return 1;
  }
  Paper paper;
  size_t faultOffset = 0;
  if (!Print(stream, paper, faultOffset, error)) {
    std::fprintf(stderr, "escp2png: %s: offset %zu (%s): %s\n", streamPath.c_str(), faultOffset,
                 Hex(static_cast<unsigned>(faultOffset)).c_str(), error.c_str());
    return 1;
  }
  if (!WritePicture(picturePath, paper, error)) {
    std::fprintf(stderr, "escp2png: %s cannot be written: %s\n", picturePath.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
