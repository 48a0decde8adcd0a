// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/front_ends.h"

namespace front_ends {

void Install() {
#if defined(__EMSCRIPTEN__)
  // The page says everything on the page.
  platform::SetFrontEndMakers({platform::MakeSdlFrontEnd, platform::MakeHeadlessFrontEnd, nullptr});
#else
  platform::SetFrontEndMakers({platform::MakeSdlFrontEnd, platform::MakeHeadlessFrontEnd, platform::ShowWindowFailure});
#endif
}

}  // namespace front_ends
