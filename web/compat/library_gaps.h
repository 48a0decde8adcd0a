// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the C library of Debian 12's emscripten lacks, for the page's build
// only (included ahead of every source file): the names of the
// floating-point exception flags. WebAssembly has no such flags, so the
// names are given and the flags are never raised.

#ifndef FE_INVALID
#define FE_INVALID 1
#define FE_DIVBYZERO 4
#define FE_OVERFLOW 8
#define FE_UNDERFLOW 16
#endif
