// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a batch run (--render) answers its waits. Nobody is at the keyboard,
// so a wait for a key does not wait: it gets the key that lets the program
// go on, and standard error says what the screen asked and, for a wait
// that wants a particular key, what was answered and why. A wait that
// comes again and again (at every point of a surface) is written once,
// then the number of its repeats. An animation, which draws its waits
// again in every frame, writes each once per run, and at the end how many
// more times it came in all.

#include <cstdint>
#include <string>

namespace batch_answers {

// True in a batch run.
bool Active();

// Reports a wait answered with `answer`. `shown` is what the screen showed
// for it (CP932); `why` (English) says what the answer does there, or is
// null for a wait that any key ends, whose text alone is written.
void Report(const std::string& shown, uint8_t answer, const char* why);

// The wait reported last came `times` more times, each with the same
// answer and with `beepsEach` beeps, which a batch run does not sound but
// counts.
void ReportAgain(uint64_t times, int beepsEach);

// Writes the number of repeats not yet written. The end of the run calls it.
void Finish();

// A wait that no answer was given for: the run cannot go on, so it ends
// with status 1 and says so.
[[noreturn]] void EndAtUnansweredWait();

// A new run: nothing reported yet.
void Reset();

}  // namespace batch_answers
