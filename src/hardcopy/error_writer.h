// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes texts to standard error, one character at a time, as the argument
// check of the hard copy reports its usage line.

#include <cstddef>
#include <cstdint>

namespace hardcopy {

// The text's characters up to its first NUL or `size` bytes.
void WriteErrorText(const char* text, size_t size = SIZE_MAX);
// The same, then CR and LF.
void WriteErrorLine(const char* text, size_t size = SIZE_MAX);

}  // namespace hardcopy
