// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse pointer the front ends draw over the picture.

#include <cstddef>

namespace platform {

// Tip at the top left: B is the black outline, W the white inside, a space
// lets the picture show through.
inline constexpr const char* kPointerShape[] = {
    "B",       "BB",       "BWB",   "BWWB",   "BWWWB",  "BWWWWB",
    "BWWWWWB", "BWWWBBBB", "BWBWB", "BB BWB", "B  BWB", "    BB",
};

}  // namespace platform
