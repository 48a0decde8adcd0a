// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The waits of an evaluation for the user's key: the messages at row 22 (a
// division by zero, a power that is not whole) and the answer to the
// floating-point dialogue. They come at every point of a surface where the
// problem recurs, so while the lines of a surface are computed E, e or Esc
// typed at one of them also asks the drawing to stop: the evaluation fails
// at once and the family of lines ends as after an E between lines. At
// other times (the trial evaluation of a definition) these keys are keys
// like any other.

#include <cstddef>
#include <cstdint>

namespace expr {

// The surface computation allows the stop while it computes a line. Either
// call forgets an earlier request.
void AllowStopAtWaits(bool allowed);

// True once E, e or Esc was typed at a wait while the stop was allowed.
bool StopAtWaitRequested();

// Looks at a key typed at one of these waits.
void NoteKeyAtWait(uint8_t key);

// A message at column 5 of row 22: beep, the text, a key (any key goes on),
// then `blanks` blanks over it (and over anything more it wrote), and the
// menu entries it covered are shown again.
void ShowRowMessage(const char* text, size_t blanks);

}  // namespace expr
