/*
 * Replays a printer byte stream against a simulated head and records on the paper each dot it
 * fires. Print reads one command per loop turn, moves the head through two small helpers that also
 * enforce the size limits, and decodes bit images column by column. Every refusal goes through one
 * helper that stores the offset of the command's first byte and a message. The paper is filled as
 * the stream is read, so after a failure it still holds what came before.
 */
#include "escp_stream.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace escp_stream {

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

namespace {


std::string Describe(uint8_t byte) {
  std::string text = Hex(byte);
  if (byte >= 0x21 && byte < 0x7F) text += std::string(" ('") + static_cast<char>(byte) + "')";
  return text;
}

// Width of one image column in paper units: 3, 4 or 2 for modes 33, 38 and 39. Zero marks any
// other mode, which the caller must refuse.
int UnitsPerColumn(uint8_t mode) {
  switch (mode) {
    case 33: return kUnitsPerInch / 120;
    case 38: return kUnitsPerInch / 90;
    case 39: return kUnitsPerInch / 180;
    default: return 0;
  }
}

}  // namespace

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
  // A line feed also returns the head to the left edge, so no separate carriage return is needed.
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
      // Goes to the top of the next page: from row 2000, with 1980 rows a page, it advances 1960
      // to row 3960. A head already at a page top moves a whole page.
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
        // Three bytes per column, checked before the loop so that it can index without further
        // bounds tests.
        const size_t dataBytes = static_cast<size_t>(columns) * kPinCount / 8;
        if (size - at < dataBytes)
          return fail(start, "the stream ends inside ESC * " + std::to_string(mode) + " of " +
                                 std::to_string(columns) + " columns: " + std::to_string(dataBytes) +
                                 " data bytes announced, " + std::to_string(size - at) + " left");
        if (mode != 39) paper.onlyTripleDensity = false;
        for (int column = 0; column < columns; ++column) {
          for (int pin = 0; pin < kPinCount; ++pin) {
            // The top bit of a column's first byte is pin 0; pin 10 is mask 0x20 of the second
            // byte.
            if (bytes[at + pin / 8] & (0x80 >> (pin % 8)))
              paper.dots.push_back(Dot{head.row + pin, head.xUnit, columnUnits});
          }
          at += kPinCount / 8;
          head.xUnit += columnUnits;
        }
        if (!widen(start)) return false;
        // The image leaves the head's row unchanged, yet its full 24 rows count as paper, even
        // where blank.
        paper.rows = std::max(paper.rows, head.row + kPinCount);
      } else {
        return fail(start, "ESC " + Describe(command) + " is not a command of the hard copy");
      }
    } else {
      return fail(start, "byte " + Describe(byte) + " is not a command of the hard copy" +
                             (byte > 0x20 && byte < 0x7F ? " (it prints only blanks as text)" : ""));
    }
  }
  // Counts trailing feeds too, and gives an empty stream one row.
  paper.rows = std::max({paper.rows, head.row, 1});
  return true;
}

}  // namespace escp_stream
