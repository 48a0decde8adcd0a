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

#include "platform/files.h"

namespace {

constexpr int kUnitsPerInch = 360;  // across: a multiple of 90, 120 and 180
constexpr int kRowsPerInch = 180;   // down: the pitch of the pins
constexpr int kPinCount = 24;
constexpr int kBlankUnits = kUnitsPerInch / 10;  // 10 characters per inch after a reset
constexpr int kDefaultLineRows = kRowsPerInch / 6;
constexpr int kPageRows = 11 * kRowsPerInch;
constexpr int kPaperWidthUnits = 8 * kUnitsPerInch;
// Far beyond any paper: a stream that goes further is no hard copy.
constexpr int kMaxWidthUnits = 30 * kUnitsPerInch;
constexpr int kMaxRows = 100 * kRowsPerInch;

constexpr uint8_t kWhite = 255;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kPageEdgeGrey = 192;

// One dot of the print head: a pin's row and the width of a bit-image column.
struct Dot {
  int row{0};
  int xUnit{0};
  int widthUnits{0};
};

struct Paper {
  std::vector<Dot> dots;
  int widthUnits{kPaperWidthUnits};
  int rows{0};           // how far the paper went
  int pagesStarted{0};   // form feeds
  bool onlyTripleDensity{true};
};

struct Head {
  int xUnit{0};
  int row{0};
  int lineRows{kDefaultLineRows};
};

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string Describe(uint8_t byte) {
  std::string text = Hex(byte);
  if (byte >= 0x21 && byte < 0x7F) text += std::string(" ('") + static_cast<char>(byte) + "')";
  return text;
}

int UnitsPerColumn(uint8_t mode) {
  switch (mode) {
    case 33: return kUnitsPerInch / 120;
    case 38: return kUnitsPerInch / 90;
    case 39: return kUnitsPerInch / 180;
    default: return 0;
  }
}

// Follows the print head through the stream. On a command it does not know,
// or one cut off by the end, returns false with the reason and its offset.
bool Print(const std::string& stream, Paper& paper, size_t& faultOffset, std::string& error) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  const size_t size = stream.size();
  Head head;
  size_t at = 0;
  auto fail = [&](size_t offset, const std::string& why) {
    faultOffset = offset;
    error = why;
    return false;
  };
  auto widen = [&](size_t offset) {
    if (head.xUnit > kMaxWidthUnits) return fail(offset, "the line would be wider than 30 inches");
    paper.widthUnits = std::max(paper.widthUnits, head.xUnit);
    return true;
  };
  auto advance = [&](size_t offset, int rows) {
    head.row += rows;
    head.xUnit = 0;
    if (head.row > kMaxRows) return fail(offset, "the paper would be longer than 100 inches");
    return true;
  };
  while (at < size) {
    const size_t start = at;
    const uint8_t byte = bytes[at++];
    if (byte == 0x0A) {
      if (!advance(start, head.lineRows)) return false;
    } else if (byte == 0x0C) {
      ++paper.pagesStarted;
      if (!advance(start, (head.row / kPageRows + 1) * kPageRows - head.row)) return false;
    } else if (byte == 0x20) {
      head.xUnit += kBlankUnits;
      if (!widen(start)) return false;
    } else if (byte == 0x1B) {
      if (at >= size) return fail(start, "the stream ends inside an ESC command");
      const uint8_t command = bytes[at++];
      if (command == '@') {
        head.lineRows = kDefaultLineRows;
        head.xUnit = 0;
      } else if (command == '3') {
        if (at >= size) return fail(start, "the stream ends inside ESC 3 (line spacing)");
        head.lineRows = bytes[at++];
      } else if (command == '*') {
        if (size - at < 3) return fail(start, "the stream ends inside the header of ESC * (bit image)");
        const uint8_t mode = bytes[at];
        const int columns = bytes[at + 1] + 256 * bytes[at + 2];
        at += 3;
        const int columnUnits = UnitsPerColumn(mode);
        if (columnUnits == 0)
          return fail(start, "ESC * " + std::to_string(mode) +
                                 ": bit-image mode not one of the 24-dot modes 33, 38, 39 of the hard copy");
        const size_t dataBytes = static_cast<size_t>(columns) * kPinCount / 8;
        if (size - at < dataBytes)
          return fail(start, "the stream ends inside ESC * " + std::to_string(mode) + " of " +
                                 std::to_string(columns) + " columns: " + std::to_string(dataBytes) +
                                 " data bytes announced, " + std::to_string(size - at) + " left");
        if (mode != 39) paper.onlyTripleDensity = false;
        for (int column = 0; column < columns; ++column) {
          for (int pin = 0; pin < kPinCount; ++pin) {
            if (bytes[at + pin / 8] & (0x80 >> (pin % 8)))
              paper.dots.push_back(Dot{head.row + pin, head.xUnit, columnUnits});
          }
          at += kPinCount / 8;
          head.xUnit += columnUnits;
        }
        if (!widen(start)) return false;
        paper.rows = std::max(paper.rows, head.row + kPinCount);
      } else {
        return fail(start, "ESC " + Describe(command) + " is not a command of the hard copy");
      }
    } else {
      return fail(start, "byte " + Describe(byte) + " is not a command of the hard copy" +
                             (byte > 0x20 && byte < 0x7F ? " (it prints only blanks as text)" : ""));
    }
  }
  paper.rows = std::max({paper.rows, head.row, 1});
  return true;
}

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
