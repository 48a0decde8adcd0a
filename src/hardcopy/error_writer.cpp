// SPDX-License-Identifier: GPL-3.0-or-later
#include "hardcopy/error_writer.h"

#include "platform/dos.h"

namespace hardcopy {

// The size is tested before the character, so a text that fills `size` bytes without a NUL is not
// read beyond them.
void WriteErrorText(const char* text, size_t size) {
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) dos::WriteErrorByte(static_cast<uint8_t>(text[i]));
}

void WriteErrorLine(const char* text, size_t size) {
  WriteErrorText(text, size);
  dos::WriteErrorByte('\r');
  dos::WriteErrorByte('\n');
}

}  // namespace hardcopy
