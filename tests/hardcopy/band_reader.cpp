// SPDX-License-Identifier: GPL-3.0-or-later
#include "hardcopy/band_reader.h"

namespace band_reader {

// Walks the bytes once with a single cursor, and fail reports where that cursor stands. A band is
// pushed only after its line feed has been found, so on an error bands still holds the whole ones
// before it. The offset must not lie past the end, or compare throws.
bool ReadHardCopy(const std::string& bytes, size_t offset, std::vector<Band>& bands, std::string& error) {
  bands.clear();
  size_t at = offset;
  auto fail = [&](const std::string& why) {
    error = why + " at offset " + std::to_string(at);
    return false;
  };
  if (bytes.compare(at, 5, "\x1B@\x1B\x33\x18") != 0) return fail("no reset and line spacing");
  at += 5;
  while (at < bytes.size()) {
    Band band;
    while (at < bytes.size() && bytes[at] == ' ') {
      ++band.blanks;
      ++at;
    }
    if (bytes.size() - at < 5 || bytes[at] != '\x1B' || bytes[at + 1] != '*') return fail("no ESC *");
    band.mode = static_cast<uint8_t>(bytes[at + 2]);
    band.announcedColumns = static_cast<uint8_t>(bytes[at + 3]) + 256 * static_cast<uint8_t>(bytes[at + 4]);
    at += 5;
    const size_t dataBytes = 3 * static_cast<size_t>(band.announcedColumns);
    // The extra byte is the line feed, which keeps the read of bytes[at] below in range.
    if (bytes.size() - at < dataBytes + 1) return fail("bit image cut short");
    band.data.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + dataBytes));
    at += dataBytes;
    if (bytes[at] != '\n') return fail("no line feed after the bit image");
    ++at;
    bands.push_back(std::move(band));
  }
  return true;
}

// Pin 10 of column 2 is byte 7, mask 0x20. The caller keeps column below announcedColumns and pin
// below 24.
bool Dot(const Band& band, int column, int pin) {
  return (band.data[static_cast<size_t>(3 * column + pin / 8)] & (0x80 >> (pin % 8))) != 0;
}

}  // namespace band_reader
