// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video_bios.h"

#include "screen/console_device.h"
#include "screen/font.h"

namespace bios {

// Only bit 13 is tested, so 0607h shows the cursor and 2607h hides it.
void SetCursorShape(uint16_t shape) { console_device::SetCursorVisible((shape & 0x2000) == 0); }

// The mask drops the attribute's high four bits: 1Fh writes in colour 0Fh.
void WriteString(int column, int row, uint8_t attribute, const char* text, size_t length) {
  console_device::WriteAt(column, row, attribute & 0x0F, text, length);
}

int ScreenColumns() { return console_device::kColumns; }
// An index, not a count: 30 rows give 29.
int LastRowIndex() { return console_device::kRows - 1; }

const uint8_t* RomFont8x16() { return font::SingleByteGlyphs(); }

bool GetFontPattern(uint16_t code, uint8_t pattern[32]) { return font::DoubleByteGlyph(code, pattern); }

}  // namespace bios
