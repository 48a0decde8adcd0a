// The front end of headless runs is the null peer: the screen lives in
// memory and the keys come from the key script (key_script_player.cpp).

#include "platform/internal/front_end.h"

namespace platform {

std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(const Options&) { return std::make_unique<NullFrontEnd>(); }

}  // namespace platform
