#pragma once
// The speaker: a tone of the given frequency and length. The call returns
// when the tone is over; without a sound device the program still waits but
// hears nothing. In a headless run it does not wait.

namespace speaker {

void Tone(int frequencyHz, int durationMs);

}  // namespace speaker
