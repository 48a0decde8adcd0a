// SPDX-License-Identifier: GPL-3.0-or-later
// The page's preview of a hard copy: the printer's byte stream followed as a
// 24-pin ESC/P printer would print it (escp_stream, as the escp2png tool
// does), one grey picture of the paper for each copy in the stream: white
// paper, black dots, a grey line where a form feed starts a new sheet.

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "escp/escp_stream.h"

namespace {

// Each copy's picture, in full, until the page has taken them.
class PictureSink final : public escp_stream::PageSink {
 public:
  struct Picture {
    int widthPx{0};
    int heightPx{0};
    std::vector<uint8_t> grey;
  };

  bool BeginPage(size_t, const escp_stream::Page& page) override {
    skipping = page.startOffset < firstPictured;
    if (skipping) return true;
    pictures.emplace_back();
    Picture& picture = pictures.back();
    picture.widthPx = page.WidthPx();
    picture.heightPx = static_cast<int>(page.HeightPx());
    picture.grey.reserve(static_cast<size_t>(picture.widthPx) * static_cast<size_t>(picture.heightPx));
    return true;
  }
  bool WriteRow(const uint8_t* row) override {
    if (skipping) return true;
    Picture& picture = pictures.back();
    picture.grey.insert(picture.grey.end(), row, row + picture.widthPx);
    return true;
  }
  bool EndPage() override { return true; }

  std::vector<Picture> pictures;
  // Pages that begin before this offset of the stream are read, for where
  // on the paper the later ones fall, but not pictured.
  size_t firstPictured{0};
  bool skipping{false};
};

// The stream looked at last: its pictures, or none and why.
struct Printout {
  PictureSink sink;
  std::string error;
};
Printout printout;

// The copy (from 0), or null for one the stream does not have.
const PictureSink::Picture* PictureOf(int copy) {
  const auto& pictures = printout.sink.pictures;
  return copy >= 0 && static_cast<size_t>(copy) < pictures.size() ? &pictures[static_cast<size_t>(copy)] : nullptr;
}

}  // namespace

extern "C" {

// How many copies the `length` bytes of stream at `bytes` print from offset
// `firstPictured` on, each a picture the page then reads; the bytes before
// are the copy printed before them, which places them on the paper. A
// stream the printer would not print as the hard copy gives no picture, and
// zerlin_page_printout_error says where.
EMSCRIPTEN_KEEPALIVE int zerlin_page_printout_pictures(const uint8_t* bytes, int length, int firstPictured) {
  using namespace escp_stream;
  printout = Printout{};
  printout.sink.firstPictured = firstPictured > 0 ? static_cast<size_t>(firstPictured) : 0;
  StreamReader reader(bytes, length > 0 ? static_cast<size_t>(length) : 0);
  Layout layout;
  size_t faultOffset = 0;
  std::string error;
  if (!LayOut(reader, layout, faultOffset, error)) {
    printout.error = "offset " + std::to_string(faultOffset) + " (" + Hex(static_cast<unsigned>(faultOffset)) + "): " + error;
    return 0;
  }
  if (!reader.Rewind() || !Draw(reader, layout, printout.sink, error)) {
    printout.sink.pictures.clear();
    printout.error = error;
    return 0;
  }
  return static_cast<int>(printout.sink.pictures.size());
}

// The pictures are let go once the page has them: the next stream's take
// their memory.
EMSCRIPTEN_KEEPALIVE void zerlin_page_printout_release() { printout = Printout{}; }

EMSCRIPTEN_KEEPALIVE const char* zerlin_page_printout_error() { return printout.error.c_str(); }

EMSCRIPTEN_KEEPALIVE int zerlin_page_printout_width(int copy) {
  const PictureSink::Picture* picture = PictureOf(copy);
  return picture != nullptr ? picture->widthPx : 0;
}

EMSCRIPTEN_KEEPALIVE int zerlin_page_printout_height(int copy) {
  const PictureSink::Picture* picture = PictureOf(copy);
  return picture != nullptr ? picture->heightPx : 0;
}

// Width x height grey values (0 black .. 255 white), row by row.
EMSCRIPTEN_KEEPALIVE const uint8_t* zerlin_page_printout_grey(int copy) {
  const PictureSink::Picture* picture = PictureOf(copy);
  return picture != nullptr ? picture->grey.data() : nullptr;
}

}  // extern "C"
