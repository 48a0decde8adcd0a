// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyph patterns of the text console and of the font services, built from
// GNU Unifont's Japanese hex file when the program is built.

#include <cstddef>
#include <cstdint>

namespace font {

// 256 patterns of 16 bytes (one per pixel row, most significant bit
// leftmost): the glyph of the character CP932 maps each single byte to.
// Bytes without a character (and control codes) are blank.
const uint8_t* SingleByteGlyphs();

// The 16 x 16 pattern of a double-byte code (lead byte in the high half):
// 16 rows of two bytes, left half first. Glyphs that Unifont has only 8 wide
// are centred. Returns false when CP932 does not map the code or there is
// no glyph.
bool DoubleByteGlyph(uint16_t code, uint8_t pattern[32]);

// The pattern drawn for a double-byte code that has none (a hollow box).
const uint8_t* MissingGlyph();

// A build may have only some double-byte glyphs built in (the web page's,
// whose code loads faster without them) and the others in a file loaded
// when one of them is first needed: the loader gets that file's bytes
// (which stay), waiting for them if it must, and returns false when they
// cannot be had. Without a loader such a glyph is missing.
using LateGlyphLoader = bool (*)(const uint8_t** bytes, size_t* size);
void SetLateGlyphLoader(LateGlyphLoader loader);

}  // namespace font
