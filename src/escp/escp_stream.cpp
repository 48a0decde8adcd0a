// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/escp_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace escp_stream {

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

bool StreamReader::Refill() {
  if (file_ == nullptr) return false;
  const size_t count = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (count == 0) {
    readFailed_ = std::ferror(file_) != 0;
    return false;
  }
  bytes_ = buffer_.data();
  position_ = 0;
  end_ = count;
  return true;
}

bool StreamReader::Rewind() {
  offset_ = 0;
  readFailed_ = false;
  if (file_ == nullptr) {
    position_ = 0;
    return true;
  }
  position_ = end_ = 0;
  return std::fseek(file_, 0, SEEK_SET) == 0;
}

namespace {

constexpr int kColumnBytes = kPinCount / 8;

struct Fault {
  size_t offset{0};
  std::string why;
};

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

// Follows the print head through the stream and cuts it into pages, telling
// the visitor where pages begin, how far the head goes across and where the
// dots of every bit-image column fall. Both readings go through here, so
// that they cannot disagree on where a page starts.
template <typename Visitor>
bool Follow(StreamReader& reader, Visitor& visitor, Fault& fault) {
  int xUnit = 0;
  int64_t row = 0;
  int lineRows = kDefaultLineRows;
  // A page begins at the first band after the stream's start or after an
  // ESC @ that follows a band. Until then the paper that moves is the top
  // margin of the page to come: from the bottom of the page before (or where
  // the head was at that ESC @, if higher), or from the top of the sheet a
  // form feed went on to.
  bool pageOpen = false;
  int64_t previousBottom = 0;
  int64_t headAtReset = 0;
  int64_t sheetTopAfterBand = -1;
  int64_t pageTop = 0;  // the open page's top, or where the last one began
  int64_t pageBottom = 0;
  auto fail = [&](size_t offset, const std::string& why) {
    fault.offset = offset;
    fault.why = why;
    return false;
  };
  auto topToCome = [&] {
    return pageOpen ? pageTop : std::max(sheetTopAfterBand, std::min(previousBottom, headAtReset));
  };
  auto widen = [&](size_t offset) {
    if (xUnit > kMaxWidthUnits) return fail(offset, "the line would be wider than 30 inches");
    visitor.Widen(xUnit, pageOpen);
    return true;
  };
  // Paper fed beyond the limit counts only when a band follows: the feeds
  // after a copy's last band put nothing on paper. The first feed that
  // went too far is the one named.
  int64_t tooLongAt = -1;
  auto advance = [&](size_t offset, int64_t rows) {
    row += rows;
    xUnit = 0;
    if (row - topToCome() <= kMaxPageRows) {
      tooLongAt = -1;
    } else if (tooLongAt < 0) {
      tooLongAt = static_cast<int64_t>(offset);
    }
    return true;
  };
  uint8_t byte = 0;
  while (reader.Next(byte)) {
    const size_t start = reader.Offset() - 1;
    if (byte == 0x0A) {
      if (!advance(start, lineRows)) return false;
    } else if (byte == 0x0C) {
      const int64_t sheetTop = pageTop + ((row - pageTop) / kSheetRows + 1) * kSheetRows;
      if (!advance(start, sheetTop - row)) return false;
      sheetTopAfterBand = sheetTop;
    } else if (byte == 0x20) {
      xUnit += kBlankUnits;
      if (!widen(start)) return false;
    } else if (byte == 0x1B) {
      uint8_t command = 0;
      if (!reader.Next(command)) return fail(start, "the stream ends inside an ESC command");
      if (command == '@') {
        lineRows = kDefaultLineRows;
        xUnit = 0;
        if (pageOpen) {
          pageOpen = false;
          previousBottom = pageBottom;
          headAtReset = row;
        }
      } else if (command == '3') {
        uint8_t spacing = 0;
        if (!reader.Next(spacing)) return fail(start, "the stream ends inside ESC 3 (line spacing)");
        lineRows = spacing;
      } else if (command == '*') {
        uint8_t header[3] = {};
        for (uint8_t& headerByte : header)
          if (!reader.Next(headerByte)) return fail(start, "the stream ends inside the header of ESC * (bit image)");
        const uint8_t mode = header[0];
        const int columns = header[1] + 256 * header[2];
        const int columnUnits = UnitsPerColumn(mode);
        if (columnUnits == 0)
          return fail(start, "ESC * " + std::to_string(mode) +
                                 ": bit-image mode not one of the 24-dot modes 33, 38, 39 of the hard copy");
        if (columns > 0) {
          if (tooLongAt >= 0 && row - topToCome() > kMaxPageRows)
            return fail(static_cast<size_t>(tooLongAt), "the page would be longer than 100 inches");
          tooLongAt = -1;
          if (!pageOpen) {
            pageTop = topToCome();
            pageBottom = pageTop;
            pageOpen = true;
            if (!visitor.BeginPage(start, pageTop, fault)) return false;
          }
          sheetTopAfterBand = -1;
          pageBottom = std::max(pageBottom, row + kPinCount);
          if (pageBottom - pageTop > kMaxPageRows) return fail(start, "the page would be longer than 100 inches");
          if (!visitor.Band(row, mode, fault)) return false;
        }
        for (int column = 0; column < columns; ++column) {
          uint8_t data[kColumnBytes] = {};
          for (uint8_t& dataByte : data) {
            if (!reader.Next(dataByte)) {
              const size_t announced = static_cast<size_t>(columns) * kColumnBytes;
              const size_t left = reader.Offset() - (start + 5);
              return fail(start, "the stream ends inside ESC * " + std::to_string(mode) + " of " +
                                     std::to_string(columns) + " columns: " + std::to_string(announced) +
                                     " data bytes announced, " + std::to_string(left) + " left");
            }
          }
          visitor.Column(row, xUnit, columnUnits, data);
          xUnit += columnUnits;
        }
        if (!widen(start)) return false;
      } else {
        return fail(start, "ESC " + Describe(command) + " is not a command of the hard copy");
      }
    } else {
      return fail(start, "byte " + Describe(byte) + " is not a command of the hard copy" +
                             (byte > 0x20 && byte < 0x7F ? " (it prints only blanks as text)" : ""));
    }
  }
  if (reader.ReadFailed()) return fail(reader.Offset(), "the stream cannot be read on from here");
  return visitor.End(reader.Offset(), fault);
}

// The first reading: the pages' sizes, each checked when it is complete.
class PageMeasure {
 public:
  explicit PageMeasure(Layout& layout) : layout_(layout) {}

  bool BeginPage(size_t offset, int64_t topRow, Fault& fault) {
    if (!Check(offset, fault)) return false;
    if (layout_.pages.size() == kMaxPages) {
      fault = Fault{offset, "the stream holds more than " + std::to_string(kMaxPages) + " pages"};
      return false;
    }
    Page page;
    page.startOffset = offset;
    page.topRow = page.bottomRow = topRow;
    page.widthUnits = std::max(kPaperWidthUnits, widthBeforePage_);
    layout_.pages.push_back(page);
    widthBeforePage_ = 0;
    return true;
  }

  bool Band(int64_t row, uint8_t mode, Fault&) {
    Page& page = layout_.pages.back();
    page.bottomRow = std::max(page.bottomRow, row + kPinCount);
    if (mode != 39) page.onlyTripleDensity = false;
    return true;
  }

  // Blanks before a page's first band are on its paper; those after its
  // last band, before the ESC @ of the next copy, are still on its own.
  void Widen(int xUnit, bool pageOpen) {
    if (pageOpen) {
      layout_.pages.back().widthUnits = std::max(layout_.pages.back().widthUnits, xUnit);
    } else {
      widthBeforePage_ = std::max(widthBeforePage_, xUnit);
    }
  }

  void Column(int64_t, int, int, const uint8_t*) {}

  bool End(size_t streamBytes, Fault& fault) {
    layout_.streamBytes = streamBytes;
    return Check(streamBytes, fault);
  }

 private:
  // The page before the one that begins now (or the last one) against the
  // limits: each page, and all pages together for the `bytesRead` of the
  // stream that make them.
  bool Check(size_t bytesRead, Fault& fault) {
    if (checked_ == layout_.pages.size()) return true;
    const Page& page = layout_.pages.back();
    checked_ = layout_.pages.size();
    const int64_t pixels = static_cast<int64_t>(page.WidthPx()) * page.HeightPx();
    char size[160];
    std::snprintf(size, sizeof size, "%d x %lld pixels (%.1f x %.1f inches at %d dots per inch)", page.WidthPx(),
                  static_cast<long long>(page.HeightPx()), page.widthUnits / double(kUnitsPerInch),
                  (page.bottomRow - page.topRow) / double(kRowsPerInch), page.DotsPerInch());
    if (pixels > kMaxPagePixels) {
      fault = Fault{page.startOffset, "the page that starts here would be " + std::string(size) +
                                          ", more than a page may have (" + std::to_string(kMaxPagePixels) +
                                          " pixels)"};
      return false;
    }
    pixelsSoFar_ += pixels;
    const int64_t allowed = kMaxPagePixels + kPixelsPerStreamByte * static_cast<int64_t>(bytesRead);
    if (pixelsSoFar_ > allowed) {
      fault = Fault{page.startOffset, "with the page that starts here, " + std::string(size) +
                                          ", the pages would have " + std::to_string(pixelsSoFar_) + " pixels from " +
                                          std::to_string(bytesRead) + " bytes, more than the " +
                                          std::to_string(allowed) + " such a stream may make (" +
                                          std::to_string(kMaxPagePixels) + ", and " +
                                          std::to_string(kPixelsPerStreamByte) + " for each byte)"};
      return false;
    }
    return true;
  }

  Layout& layout_;
  size_t checked_{0};
  int widthBeforePage_{0};
  int64_t pixelsSoFar_{0};
};

// The second reading: each page row by row. A band can only put dots on
// its own 24 rows, and bands never go back up the paper, so once a band
// starts every row above it is final and goes to the sink; a ring of 24
// rows holds the rest.
class PageDrawer {
 public:
  PageDrawer(const Layout& layout, PageSink& sink) : layout_(layout), sink_(sink) {}

  bool BeginPage(size_t offset, int64_t topRow, Fault& fault) {
    if (!FinishPage()) return Refused(fault);
    if (next_ >= layout_.pages.size() || layout_.pages[next_].startOffset != offset ||
        layout_.pages[next_].topRow != topRow)
      return Changed(fault, offset);
    page_ = &layout_.pages[next_];
    widthPx_ = static_cast<size_t>(page_->WidthPx());
    ring_.assign(widthPx_ * kPinCount, kWhite);
    used_.assign(kPinCount, false);
    line_.assign(widthPx_, kWhite);
    nextRow_ = topRow;
    if (!sink_.BeginPage(next_, *page_)) return Refused(fault);
    ++next_;
    return true;
  }

  bool Band(int64_t row, uint8_t, Fault& fault) {
    if (row + kPinCount > page_->bottomRow) return Changed(fault, 0);
    return EmitRowsBefore(row) || Refused(fault);
  }

  void Widen(int, bool) {}

  void Column(int64_t row, int xUnit, int columnUnits, const uint8_t* data) {
    if (page_ == nullptr) return;
    const int unitsPerPixel = page_->UnitsPerPixel();
    const size_t first = static_cast<size_t>(xUnit / unitsPerPixel);
    const size_t reach = static_cast<size_t>((xUnit + columnUnits + unitsPerPixel - 1) / unitsPerPixel);
    const size_t end = std::min(widthPx_, reach);
    if (first >= end) return;
    for (int pin = 0; pin < kPinCount; ++pin) {
      if ((data[pin / 8] & (0x80 >> (pin % 8))) == 0) continue;
      const size_t slot = static_cast<size_t>((row + pin) % kPinCount);
      used_[slot] = true;
      std::memset(ring_.data() + slot * widthPx_ + first, kBlack, end - first);
    }
  }

  bool End(size_t, Fault& fault) {
    if (!FinishPage()) return Refused(fault);
    if (next_ != layout_.pages.size()) return Changed(fault, 0);
    return true;
  }

  bool refused() const { return refused_; }

 private:
  bool EmitRowsBefore(int64_t row) {
    for (; nextRow_ < row && nextRow_ < page_->bottomRow; ++nextRow_) {
      const size_t slot = static_cast<size_t>(nextRow_ % kPinCount);
      uint8_t* pixels = used_[slot] ? ring_.data() + slot * widthPx_ : line_.data();
      const bool sheetEdge = nextRow_ > page_->topRow && (nextRow_ - page_->topRow) % kSheetRows == 0;
      if (sheetEdge) std::replace(pixels, pixels + widthPx_, kWhite, kSheetEdgeGrey);
      for (int copy = 0; copy < page_->PixelRowsPerRow(); ++copy)
        if (!sink_.WriteRow(pixels)) return false;
      std::memset(pixels, kWhite, widthPx_);
      used_[slot] = false;
    }
    return true;
  }

  bool FinishPage() {
    if (page_ == nullptr) return true;
    const bool done = EmitRowsBefore(page_->bottomRow) && sink_.EndPage();
    page_ = nullptr;
    return done;
  }

  bool Refused(Fault&) {
    refused_ = true;
    return false;
  }

  static bool Changed(Fault& fault, size_t offset) {
    fault = Fault{offset, "the stream changed while it was read"};
    return false;
  }

  const Layout& layout_;
  PageSink& sink_;
  size_t next_{0};
  const Page* page_{nullptr};
  size_t widthPx_{0};
  std::vector<uint8_t> ring_;
  std::vector<bool> used_;
  std::vector<uint8_t> line_;
  int64_t nextRow_{0};
  bool refused_{false};
};

}  // namespace

bool LayOut(StreamReader& reader, Layout& layout, size_t& faultOffset, std::string& error) {
  layout = Layout{};
  PageMeasure measure(layout);
  Fault fault;
  if (Follow(reader, measure, fault)) return true;
  faultOffset = fault.offset;
  error = fault.why;
  return false;
}

bool Draw(StreamReader& reader, const Layout& layout, PageSink& sink, std::string& error) {
  if (!reader.Rewind()) {
    error = "the stream cannot be read a second time";
    return false;
  }
  PageDrawer drawer(layout, sink);
  Fault fault;
  if (Follow(reader, drawer, fault)) return true;
  if (!drawer.refused()) error = fault.why;
  return false;
}

}  // namespace escp_stream
