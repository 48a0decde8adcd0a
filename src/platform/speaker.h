// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speaker: a tone of the given frequency and length. The screen is shown
// as drawn so far before the tone starts, and the call returns at once: the
// tone sounds while the program goes on, after any tone still sounding.
// Without a sound device nothing is heard. In a headless run the tone is only
// counted.

namespace speaker {

// The program's one sound: the beep.
constexpr int kBeepFrequencyHz = 1000;
constexpr int kBeepDurationMs = 200;

void Tone(int frequencyHz, int durationMs);

}  // namespace speaker
