// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one key press of a front end gives the program, as DOS delivers it:
// nothing, one byte, or an extended key (00h and its scan code). The window's
// and the page's key maps both answer in these terms.

#include <cstdint>

namespace platform {

struct KeyBytes {
  enum class Kind {
    None,      // The key types nothing here (its text, if any, comes separately).
    Byte,      // One byte, e.g. 0Dh for Enter.
    Extended,  // 00h followed by `code`, the scan code.
  };
  Kind kind{Kind::None};
  uint8_t code{0};
};

}  // namespace platform
