// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name and version, as --version and the files it writes say.
// The version is the project's, handed down by the build (ZERLIN_VERSION).

#ifndef ZERLIN_VERSION
#error "ZERLIN_VERSION is given by the build (the version in project() of CMakeLists.txt)"
#endif

namespace platform {

constexpr const char* kProgramVersion = "morvat (Zerlin) " ZERLIN_VERSION;

// What --version says below the version: the copyright and the licence.
constexpr const char* kLicenceNotice =
    "Copyright (C) 2026 Zerlin developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace platform
