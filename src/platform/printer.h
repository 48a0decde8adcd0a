// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two byte outputs of the hard copy: the printer port (the printer
// BIOS's print-character service) and the standard-error handle.
//
// Choices made where the behaviour was left open:
// - The printer is a target path: the --printer option, else
//   kDefaultTargetPath in the current folder. It can be a file or a device
//   (/dev/usb/lp0); the bytes reach it in order and unchanged.
// - The target is opened when its first byte comes, not at start-up, so a
//   run that prints nothing leaves no file. A file is made anew by the first
//   open of the run; later hard copies of the same run follow the earlier
//   ones in it, as they would on the printer's paper.
// - Bytes are buffered on their way; the end of each print job pushes them
//   out, so the target is complete after every hard copy.
// - A target that cannot be opened or written takes no more bytes until the
//   job ends. The failure is written once to standard error and reported by
//   EndJob, so the caller can show it on the screen; the next job tries the
//   target again. What reached the target before stays: once the run has
//   opened its target, it is only ever added to.
// - Opening never waits: a named pipe that nobody reads is a target that
//   cannot be opened.

#include <cstdint>
#include <string>

namespace printer {

constexpr const char* kDefaultTargetPath = "zerlin-printer.prn";

// One byte to the printer. Like the BIOS service, it reports no status.
void PrintCharacter(uint8_t byte);

struct Failure {
  std::string target;  // the path as given
  std::string reason;  // what the system said
};

// Ends a print job: the bytes sent so far are pushed out to the target.
// Returns false, with what failed, when the target could not be opened or
// written since the previous job ended.
bool EndJob(Failure& failure);

// Pushes out what is buffered and closes the target, without a report (the
// run ends; a write that fails is still written to standard error).
void Close();

// Closes the target as Close does and forgets it, so that the next byte
// opens the target of the options then in force and makes it anew
// (start-up of the hard copy; tests that start the platform anew).
void Reset();

}  // namespace printer

