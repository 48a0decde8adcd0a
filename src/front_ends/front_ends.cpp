// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/front_ends.h"

namespace front_ends {

void Install() { platform::SetFrontEndMakers({platform::MakeSdlFrontEnd, platform::MakeHeadlessFrontEnd}); }

}  // namespace front_ends
