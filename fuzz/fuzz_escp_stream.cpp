// SPDX-License-Identifier: GPL-3.0-or-later
// The preview tool's reading of printer streams: any bytes are laid out as
// pages or refused with an offset inside the stream; pages within a small
// size are drawn, and each gets exactly the rows of its size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "escp/escp_stream.h"

namespace {

// Checks what the drawing delivers against the layout.
class CheckingSink final : public escp_stream::PageSink {
 public:
  explicit CheckingSink(const escp_stream::Layout& layout) : layout_(layout) {}
  bool BeginPage(size_t index, const escp_stream::Page& page) override {
    if (open_ || index != begun_ || &page != &layout_.pages[index]) __builtin_trap();
    open_ = true;
    ++begun_;
    rows_ = 0;
    return true;
  }
  bool WriteRow(const uint8_t* pixels) override {
    if (!open_ || pixels == nullptr) __builtin_trap();
    const escp_stream::Page& page = layout_.pages[begun_ - 1];
    checksum_ += pixels[0] + pixels[page.WidthPx() - 1];
    ++rows_;
    return true;
  }
  bool EndPage() override {
    if (!open_ || rows_ != layout_.pages[begun_ - 1].HeightPx()) __builtin_trap();
    open_ = false;
    return true;
  }
  size_t begun() const { return begun_; }

 private:
  const escp_stream::Layout& layout_;
  bool open_{false};
  size_t begun_{0};
  int64_t rows_{0};
  unsigned checksum_{0};
};

constexpr int64_t kMostPixelsDrawn = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  escp_stream::StreamReader reader(data, size);
  escp_stream::Layout layout;
  size_t faultOffset = 0;
  std::string error;
  if (!escp_stream::LayOut(reader, layout, faultOffset, error)) {
    if (faultOffset > size || error.empty()) __builtin_trap();
    return 0;
  }
  if (layout.streamBytes != size) __builtin_trap();
  int64_t pixels = 0;
  for (const escp_stream::Page& page : layout.pages) {
    if (page.WidthPx() <= 0 || page.HeightPx() <= 0 || page.widthUnits > escp_stream::kMaxWidthUnits) __builtin_trap();
    pixels += static_cast<int64_t>(page.WidthPx()) * page.HeightPx();
  }
  if (pixels > kMostPixelsDrawn) return 0;
  CheckingSink sink(layout);
  if (!escp_stream::Draw(reader, layout, sink, error) || sink.begun() != layout.pages.size()) __builtin_trap();
  return 0;
}
