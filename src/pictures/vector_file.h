// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen written as an SVG or PDF picture (by the vector writer module).

#include <string>

#include "pictures/display_list.h"
#include "pictures/vector_picture.h"

namespace vector_file {

// True when the path ends in .svg or .pdf (any case); `format` then says which.
bool FormatOfPath(const std::string& path, vector_picture::Format& format);

// Writes the screen as it is now to `path`; false with the reason in `error`.
bool WriteScreen(const std::string& path, vector_picture::Format format, display_list::Background background,
                 const std::string& creator, std::string& error);

}  // namespace vector_file
