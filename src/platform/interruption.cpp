#include "platform/internal/interruption.h"

#include <signal.h>

#include <cstdio>

namespace interruption {
namespace {

volatile sig_atomic_t requested = 0;

void Note(int signalNumber) { requested = signalNumber; }

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on, so that no file is cut by the
  // signal; the handler is used once, so a second signal ends the program.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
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
