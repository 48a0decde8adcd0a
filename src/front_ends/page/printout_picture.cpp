// The page's preview of a hard copy: the printer's byte stream followed as a
// 24-pin ESC/P printer would print it (escp_stream, as the escp2png tool
// does), one grey picture of the paper for each copy in the stream: white
// paper, black dots, a grey line where a form feed starts a new sheet.

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "escp/escp_stream.h"

namespace {

struct PagePicture {
  int widthPx{0};
  int heightPx{0};
  const uint8_t* grey{nullptr};
};

// What the page reads: the pictures, or none and why.
struct Printout {
  int pageCount{0};
  const PagePicture* pages{nullptr};
  char error[256]{};
};

class PictureSink final : public escp_stream::PageSink {
 public:
  bool BeginPage(size_t, const escp_stream::Page& page) override {
    widths_.push_back(page.WidthPx());
    heights_.push_back(static_cast<int>(page.HeightPx()));
    pixels_.emplace_back();
    pixels_.back().reserve(static_cast<size_t>(page.WidthPx()) * static_cast<size_t>(page.HeightPx()));
    return true;
  }
  bool WriteRow(const uint8_t* row) override {
    pixels_.back().insert(pixels_.back().end(), row, row + widths_.back());
    return true;
  }
  bool EndPage() override { return true; }

  void Fill(std::vector<PagePicture>& pictures) const {
    pictures.clear();
    for (size_t index = 0; index < pixels_.size(); ++index)
      pictures.push_back(PagePicture{widths_[index], heights_[index], pixels_[index].data()});
  }

 private:
  std::vector<int> widths_;
  std::vector<int> heights_;
  std::vector<std::vector<uint8_t>> pixels_;
};

Printout printout;
PictureSink sink;
std::vector<PagePicture> pictures;

}  // namespace

extern "C" {

// The pictures of `length` bytes of stream at `bytes`. A stream the printer
// would not print as the hard copy means it gives no picture, and the error
// says where.
EMSCRIPTEN_KEEPALIVE const Printout* zerlin_page_printout_pictures(const uint8_t* bytes, int length) {
  using namespace escp_stream;
  printout = Printout{};
  sink = PictureSink{};
  pictures.clear();
  StreamReader reader(bytes, length > 0 ? static_cast<size_t>(length) : 0);
  Layout layout;
  size_t faultOffset = 0;
  std::string error;
  if (!LayOut(reader, layout, faultOffset, error)) {
    std::snprintf(printout.error, sizeof printout.error, "offset %zu (%s): %s", faultOffset,
                  Hex(static_cast<unsigned>(faultOffset)).c_str(), error.c_str());
    return &printout;
  }
  if (!reader.Rewind() || !Draw(reader, layout, sink, error)) {
    std::snprintf(printout.error, sizeof printout.error, "%s", error.c_str());
    return &printout;
  }
  sink.Fill(pictures);
  printout.pageCount = static_cast<int>(pictures.size());
  printout.pages = pictures.data();
  return &printout;
}

}  // extern "C"
