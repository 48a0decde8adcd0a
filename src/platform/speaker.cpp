// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speaker.h"

#include <unistd.h>

#include <cstdio>

#include "platform/internal/platform_internal.h"

namespace speaker {

void Tone(int frequencyHz, int durationMs) {
  platform::CountBeep();
  if (platform::FrontEnd* frontEnd = platform::ActiveFrontEnd()) {
    // What was drawn just before a beep belongs with it.
    platform::RefreshDisplay(platform::Refresh::Now);
    frontEnd->StartTone(frequencyHz, durationMs);
    return;
  }
  // Before the screen is opened the terminal's bell stands for the tone.
  if (isatty(STDOUT_FILENO)) {
    std::fputc('\a', stdout);
    std::fflush(stdout);
  }
}

}  // namespace speaker
