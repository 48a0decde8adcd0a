// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C (SIGINT) and SIGTERM end the run the way Quit does, at the
// program's next look for a key: a hard copy between two bands, a drawing
// between two lines, the menu at once. The handler only notes the signal;
// the end itself happens in the program's own course, so that what it
// writes is left whole: the printer target holds whole bands, the
// screenshot is written as at every end. A second signal ends the program
// at once, for a program that does not look for a key in time; the
// temporary file of a write under way goes with it.

namespace interruption {

// Installs the handlers (start of the program).
void Install();

// The signal that came (SIGINT or SIGTERM), or 0 when none came.
int Requested();

// Ends the process by the signal that came, so that whoever started the
// program sees how it ended (a shell stops its loop on Ctrl-C). Returns at
// once when none came.
void EndLikeTheSignal();

}  // namespace interruption
