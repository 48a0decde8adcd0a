// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short texts for the numbers at the ticks: at most five significant
// characters, no useless zeros, and values below 0.09999 in thousandths
// with the suffix "m".

#include <cstddef>

namespace scale_number {

// The one mode in use (thousandths below 0.09999).
constexpr int kMilliMode = 2;

// Writes the text of `value` into `buffer` (9 or 11 bytes), NUL-terminated
// when shorter than the buffer. Values too large for the fixed-point form in
// this buffer are written in exponent form (e.g. "1.23E+05").
void FormatScaleNumber(double value, int mode, char* buffer, size_t size);

}  // namespace scale_number
