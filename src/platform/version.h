// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name and version, as --version and the files it writes say.

namespace platform {

constexpr const char* kProgramVersion = "morvat (Zerlin) 1.3";

}  // namespace platform
