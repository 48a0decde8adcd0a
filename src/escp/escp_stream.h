// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte stream of a hard copy as a 24-pin ESC/P printer would follow it:
// where its head puts dots on the paper. Knows the commands the hard copy
// sends and refuses every other one.
//
// The stream is read twice, start to end: the first time lays out its
// pages, so that their sizes are known (and a size beyond reason refused)
// before anything is drawn; the second time draws them, row by row, keeping
// only the 24 rows the print head can still reach. Memory does not grow
// with the stream or the paper.
//
// Each copy is one page. A copy starts with ESC @ (reset), and the paper
// that moves before it, since the last band of the copy before, is its top
// margin: identical copies give identical pages. A form feed goes on to the
// next sheet, 11 inches from the top of the page. ESC @ that follows no
// band starts nothing new, so a copy stopped before its first band makes
// no page.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace escp_stream {

constexpr int kUnitsPerInch = 360;  // across: a multiple of 90, 120 and 180
constexpr int kRowsPerInch = 180;   // down: the pitch of the pins
constexpr int kPinCount = 24;
constexpr int kBlankUnits = kUnitsPerInch / 10;  // 10 characters per inch after a reset
constexpr int kDefaultLineRows = kRowsPerInch / 6;
constexpr int kSheetRows = 11 * kRowsPerInch;
constexpr int kPaperWidthUnits = 8 * kUnitsPerInch;
// Far beyond any paper or picture: a stream that goes further is no hard
// copy. The hard copy's own pages are at most 21 x 6 inches, 4 million
// pixels, and about 40 pixels for each of their bytes.
constexpr int kMaxWidthUnits = 30 * kUnitsPerInch;
constexpr int64_t kMaxPageRows = 100 * kRowsPerInch;
constexpr int64_t kMaxPagePixels = 100'000'000;
constexpr int64_t kPixelsPerStreamByte = 1024;  // all pages together: this many per byte, beyond one full page
constexpr size_t kMaxPages = 9999;

constexpr uint8_t kWhite = 255;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kSheetEdgeGrey = 192;

// The stream's bytes, from a file (read in chunks) or from memory.
class StreamReader {
 public:
  explicit StreamReader(std::FILE* file) : file_(file), buffer_(65536) {}
  StreamReader(const uint8_t* bytes, size_t size) : bytes_(bytes), end_(size) {}

  // The next byte; false at the end of the stream or when it cannot be read
  // (then ReadFailed).
  bool Next(uint8_t& byte) {
    if (position_ == end_ && !Refill()) return false;
    byte = bytes_[position_++];
    ++offset_;
    return true;
  }
  size_t Offset() const { return offset_; }
  bool ReadFailed() const { return readFailed_; }
  // Back to the first byte. False when the file cannot go back.
  bool Rewind();

 private:
  bool Refill();

  std::FILE* file_{nullptr};
  std::vector<uint8_t> buffer_;
  const uint8_t* bytes_{nullptr};
  size_t position_{0};
  size_t end_{0};
  size_t offset_{0};
  bool readFailed_{false};
};

// One page as it comes out of the first reading.
struct Page {
  size_t startOffset{0};   // where in the stream its first band starts
  int64_t topRow{0};       // on the paper, from where the stream starts
  int64_t bottomRow{0};    // one past the lowest row its bands reach
  int widthUnits{kPaperWidthUnits};
  bool onlyTripleDensity{true};  // every band at 180 dots per inch

  // The picture: 180 dots per inch both ways when every band is at triple
  // density, else 360, on which the 120 and 90 dots per inch of the other
  // modes fall on whole pixels too.
  int UnitsPerPixel() const { return onlyTripleDensity ? 2 : 1; }
  int PixelRowsPerRow() const { return onlyTripleDensity ? 1 : 2; }
  int DotsPerInch() const { return kUnitsPerInch / UnitsPerPixel(); }
  int WidthPx() const { return (widthUnits + UnitsPerPixel() - 1) / UnitsPerPixel(); }
  int64_t HeightPx() const { return (bottomRow - topRow) * PixelRowsPerRow(); }
};

struct Layout {
  std::vector<Page> pages;  // empty when the stream holds no band
  size_t streamBytes{0};
};

// "0x1B" and the like, for messages.
std::string Hex(unsigned value);

// The first reading. On a command it does not know, one cut off by the end,
// or paper beyond the limits above, returns false with the reason and its
// offset.
bool LayOut(StreamReader& reader, Layout& layout, size_t& faultOffset, std::string& error);

// Where the second reading delivers the pages: for each page of the layout
// BeginPage, HeightPx rows of WidthPx grey values, top row first, EndPage.
// A false answer stops the reading.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual bool BeginPage(size_t index, const Page& page) = 0;
  virtual bool WriteRow(const uint8_t* pixels) = 0;
  virtual bool EndPage() = 0;
};

// The second reading, from the stream's start, of a stream that LayOut took.
// False when the sink refused, or (with `error`) when the stream is no
// longer the one laid out.
bool Draw(StreamReader& reader, const Layout& layout, PageSink& sink, std::string& error);

}  // namespace escp_stream
