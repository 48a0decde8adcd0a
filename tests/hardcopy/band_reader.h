// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Takes the bytes of a hard copy apart the way the printer does: the reset,
// the line spacing, then bands of blanks, one 24-dot bit image and a line
// feed, so that a test can ask for single dots.

#include <cstdint>
#include <string>
#include <vector>

namespace band_reader {

struct Band {
  int blanks{0};
  int mode{0};
  int announcedColumns{0};     // nL + 256 nH
  std::vector<uint8_t> data;   // three bytes per column
};

// Reads from `offset` to the end. False with the reason and its offset when
// the bytes are not exactly that form.
bool ReadHardCopy(const std::string& bytes, size_t offset, std::vector<Band>& bands, std::string& error);

// Whether the pin (0 at the top) of the column fires.
bool Dot(const Band& band, int column, int pin);

}  // namespace band_reader
