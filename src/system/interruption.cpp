// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/interruption.h"

#include <signal.h>

#include <cstdio>

#include "system/files.h"

namespace interruption {
namespace {

volatile sig_atomic_t requested = 0;

// The first signal is noted; a second one ends the program at once, taking
// with it the temporary file of a write under way, so that neither a cut
// file nor a stray one is left.
void Note(int signalNumber) {
  if (requested == 0) {
    requested = signalNumber;
    return;
  }
  files::RemovePendingTemporary();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on, so that no file is cut by the
  // signal.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int Requested() { return requested; }

void EndLikeTheSignal() {
  const int signalNumber = requested;
  if (signalNumber == 0) return;
  std::fflush(nullptr);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace interruption
