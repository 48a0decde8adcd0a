// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The front ends, peers behind the platform's contract: the window (or, in
// the page's build, the page) and the script of headless runs.

#include <memory>
#include <string>

#include "platform/internal/front_end.h"

namespace front_ends {

// Hands the platform what makes the front end of a run; done before the
// screen is opened.
void Install();

}  // namespace front_ends

namespace platform {

// The window's peer: loaded from the window module (or the page).
std::unique_ptr<FrontEnd> MakeSdlFrontEnd(const Options& options);
// A message window of the window module (FrontEndMakers::showFailure);
// nothing when the module cannot be loaded.
void ShowWindowFailure(const std::string& title, const std::string& text);
// The peer of headless runs: the screen lives in memory and the keys come
// from the key script of the options.
std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(const Options& options);

// True for a key script a headless run can play; else false with the reason.
bool CheckKeyScript(const std::string& script, std::string& error);

// Tests: more keys at the end of a headless run's key script. Returns false
// when the keys cannot be read or the run is not headless.
bool AddToKeyScript(const std::string& keys);

}  // namespace platform
