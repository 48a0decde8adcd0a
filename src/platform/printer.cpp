#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace printer {
namespace {

constexpr size_t kBufferBytes = 4096;

struct PrinterState {
  std::FILE* target{nullptr};
  std::string targetPath;
  // Set from the failure until the job ends; bytes meanwhile are dropped.
  bool failed{false};
  Failure failure;
  char buffer[kBufferBytes]{};
};
PrinterState state;

std::string TargetPath() {
  const std::string& path = platform::CurrentOptions().printerPath;
  return path.empty() ? kDefaultTargetPath : path;
}

void Fail(const char* what, int error) {
  state.failed = true;
  state.failure.target = state.targetPath;
  state.failure.reason = std::strerror(error);
  std::fprintf(stderr, "morvat: printer target %s %s: %s\n", state.targetPath.c_str(), what,
               state.failure.reason.c_str());
  if (state.target != nullptr) std::fclose(state.target);
  state.target = nullptr;
}

bool Open() {
  state.targetPath = TargetPath();
  // A pipe whose reader has gone would otherwise end the program on the
  // next write; the write failing is reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  state.target = std::fopen(state.targetPath.c_str(), "wb");
  if (state.target == nullptr) {
    Fail("cannot be opened", errno);
    return false;
  }
  std::setvbuf(state.target, state.buffer, _IOFBF, sizeof state.buffer);
  return true;
}

}  // namespace

void PrintCharacter(uint8_t byte) {
  if (state.failed) return;
  if (state.target == nullptr && !Open()) return;
  if (std::fputc(byte, state.target) == EOF) Fail("cannot be written", errno);
}

bool EndJob(Failure& failure) {
  if (state.target != nullptr && std::fflush(state.target) != 0) Fail("cannot be written", errno);
  if (!state.failed) return true;
  failure = state.failure;
  state.failed = false;
  state.failure = Failure{};
  return false;
}

void Reset() {
  if (state.target != nullptr) std::fclose(state.target);
  state.target = nullptr;
  state.targetPath.clear();
  state.failed = false;
  state.failure = Failure{};
}

}  // namespace printer

