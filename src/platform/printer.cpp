// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "system/files.h"
#include "platform/platform.h"

namespace printer {
namespace {

constexpr size_t kBufferBytes = 4096;

struct PrinterState {
  int target{-1};
  std::string targetPath;
  // Set once the run has opened its target: the file was made anew then,
  // and every later open adds to what it holds.
  bool madeAnew{false};
  // Set from the failure until the job ends; bytes meanwhile are dropped.
  bool failed{false};
  Failure failure;
  size_t buffered{0};
  uint8_t buffer[kBufferBytes]{};
};
PrinterState state;

std::string TargetPath() {
  const std::string& path = platform::CurrentOptions().printerPath;
  return path.empty() ? kDefaultTargetPath : path;
}

void Fail(const char* what, const std::string& reason) {
  state.failed = true;
  state.failure.target = state.targetPath;
  state.failure.reason = reason;
  std::fprintf(stderr, "morvat: printer target %s %s: %s\n", state.targetPath.c_str(), what, reason.c_str());
  if (state.target >= 0) close(state.target);
  state.target = -1;
  state.buffered = 0;
}

bool IsPipe(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool Open() {
  state.targetPath = TargetPath();
  // A pipe whose reader has gone would otherwise end the program on the
  // next write, and a file over the size limit likewise; the write failing
  // is reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Without O_NONBLOCK, opening a pipe that nobody reads would wait for a
  // reader for ever.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (state.madeAnew ? O_APPEND : O_TRUNC);
  // /dev/stdout and the like: the descriptor the shell opened, written
  // where it is (appending after ">>"), never opened anew and emptied.
  int descriptor = -1;
  std::string reason;
  if (files::NamesDescriptor(state.targetPath, descriptor)) {
    if (!files::OpenInPlace(state.targetPath, state.target, reason)) {
      Fail("cannot be opened", reason);
      return false;
    }
    state.madeAnew = true;
    return true;
  }
  state.target = open(state.targetPath.c_str(), flags, 0666);
  if (state.target < 0) {
    const int error = errno;
    Fail("cannot be opened", error == ENXIO && IsPipe(state.targetPath) ? files::kNoReader : std::strerror(error));
    return false;
  }
  // Once open, a slow printer or reader makes the writes wait, as they should.
  const int statusFlags = fcntl(state.target, F_GETFL);
  if (statusFlags >= 0) fcntl(state.target, F_SETFL, statusFlags & ~O_NONBLOCK);
  state.madeAnew = true;
  return true;
}

// Every buffered byte to the target, however many writes that takes.
void Flush() {
  size_t done = 0;
  while (state.target >= 0 && done < state.buffered) {
    const ssize_t count = write(state.target, state.buffer + done, state.buffered - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      Fail("cannot be written", std::strerror(count < 0 ? errno : EIO));
      return;
    }
    done += static_cast<size_t>(count);
  }
  state.buffered = 0;
}

}  // namespace

void PrintCharacter(uint8_t byte) {
  if (state.failed) return;
  if (state.target < 0 && !Open()) return;
  state.buffer[state.buffered++] = byte;
  if (state.buffered == kBufferBytes) Flush();
}

bool EndJob(Failure& failure) {
  Flush();
  if (!state.failed) return true;
  failure = state.failure;
  state.failed = false;
  state.failure = Failure{};
  return false;
}

void Close() {
  Flush();
  if (state.target >= 0) close(state.target);
  state.target = -1;
}

void Reset() {
  Close();
  state = PrinterState{};
}

}  // namespace printer
