// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/screen_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system/files.h"

namespace screen_recorder {
namespace {

// The writer's words name the file it was given, here the temporary one's
// descriptor: only the reason is worth saying.
std::string ReasonOf(const std::string& writerError) {
  // The prefix "cannot write " is 13 characters long. With it, "cannot write /dev/fd/7: No space
  // left on device" becomes "No space left on device"; a text without the prefix or without ": "
  // passes unchanged.
  const size_t colon = writerError.find(": ");
  return writerError.compare(0, 13, "cannot write ") == 0 && colon != std::string::npos
             ? writerError.substr(colon + 2)
             : writerError;
}

// Copies the whole of the open file `from` to `path`, which takes it only
// once it is complete.
bool CopyTo(int from, const std::string& path, std::string& error) {
  files::Replacement replacement;
  if (!files::BeginReplacement(path, replacement, error)) return false;
  char buffer[64 * 1024];
  off_t offset = 0;
  bool copied = true;
  for (;;) {
    // pread takes its own offset, so the copy begins at byte 0 wherever the descriptor's position
    // stands.
    const ssize_t got = pread(from, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      copied = false;
      break;
    }
    if (got == 0) break;
    if (std::fwrite(buffer, 1, static_cast<size_t>(got), replacement.file) != static_cast<size_t>(got)) {
      // A short write need not set errno; EIO then stands in so that the message never says
      // "Success".
      error = std::strerror(errno != 0 ? errno : EIO);
      copied = false;
      break;
    }
    offset += got;
  }
  std::string reason;
  // Called after a failure as well, with `copied` false, so that the replacement is closed either
  // way. Its reason goes to a separate string to keep an earlier read or write error from being
  // overwritten.
  const bool closed = files::EndReplacement(replacement, copied, reason);
  if (copied && !closed) error = reason;
  return copied && closed;
}

}  // namespace

Recorder::~Recorder() { Abandon(); }

bool Recorder::Start(const uint8_t* pixels, int width, int height, int64_t nowMs, std::string& error,
                     Limits limits) {
  Abandon();
  const char* folder = std::getenv("TMPDIR");
  // mkostemp overwrites the six X in place, so the name has to be a writable string.
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zerlin-recording-XXXXXX";
  const int descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) {
    error = "no temporary file for it: " + std::string(std::strerror(errno));
    return false;
  }
  // Nothing is left of the file when the program ends, however it ends.
  unlink(name.c_str());
  std::string writerError;
  // The name is already unlinked, so the writer reaches the file through its descriptor.
  if (!writer_.Open("/dev/fd/" + std::to_string(descriptor), width, height, 0, writerError)) {
    close(descriptor);
    error = ReasonOf(writerError);
    return false;
  }
  // Set only once the writer is open: recording() tests this field, so a failed Start leaves no
  // recording.
  descriptor_ = descriptor;
  failure_.clear();
  limits_ = limits;
  stopped_ = Stop::None;
  startMs_ = nowMs;
  // The first screen is held back, not written: how long it is shown is known only when a
  // different one comes or the recording ends.
  pending_.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
  pendingFromMs_ = nowMs;
  frames_ = 0;
  return true;
}

bool Recorder::Fail(const std::string& reason) {
  // The descriptor stays open, so recording() remains true: Offer ignores further screens, and
  // Write can still report this reason.
  failure_ = reason;
  writer_.Abandon();
  return false;
}

bool Recorder::AddPending(int64_t endMs) {
  std::string error;
  const int64_t shownMs = endMs - pendingFromMs_;
  if (!writer_.AddFrame(pending_.data(), static_cast<int>(shownMs < 0 ? 0 : shownMs), error)) {
    return Fail(ReasonOf(error));
  }
  ++frames_;
  return true;
}

Stop Recorder::Offer(const uint8_t* pixels, int64_t nowMs) {
  if (!recording() || stopped_ != Stop::None || !failure_.empty()) return Stop::None;
  if (nowMs - startMs_ >= limits_.longestMs) {
    // The last frame ends at the limit, not at `nowMs`: with the default 600000 ms, a screen
    // offered after 600500 ms ends it at 600000.
    AddPending(startMs_ + limits_.longestMs);
    stopped_ = Stop::Longest;
    return stopped_;
  }
  // pendingFromMs_ stays as it is, so the repeated screen only lengthens the frame held back.
  if (std::memcmp(pixels, pending_.data(), pending_.size()) == 0) return Stop::None;
  // A screen held since 100 and replaced at 110 was shown for 10 ms, less than 20: it is
  // overwritten and pendingFromMs_ stays 100. The new screen inherits that start, so the
  // animation's total time is kept.
  if (nowMs - pendingFromMs_ >= kShortestFrameMs) {
    if (!AddPending(nowMs)) return Stop::None;
    pendingFromMs_ = nowMs;
  }
  std::memcpy(pending_.data(), pixels, pending_.size());
  struct stat info {};
  if (fstat(descriptor_, &info) == 0 && info.st_size >= limits_.largestBytes) {
    // The screen just shown is not kept: the file is full.
    stopped_ = Stop::Largest;
    return stopped_;
  }
  return Stop::None;
}

bool Recorder::Write(const std::string& path, int64_t nowMs, std::string& error) {
  if (!recording()) {
    error = "cannot write " + path + ": nothing was recorded";
    return false;
  }
  // After a stop nothing is added: Longest has already handed over its last frame, and Largest
  // leaves the held one out.
  if (failure_.empty() && stopped_ == Stop::None) AddPending(nowMs);
  std::string writerError;
  // Finish has to come before CopyTo, which copies the file as it then stands.
  if (failure_.empty() && !writer_.Finish(writerError)) Fail(ReasonOf(writerError));
  std::string reason = failure_;
  const bool written = failure_.empty() && CopyTo(descriptor_, path, reason);
  // Closes the descriptor, and with it the unnamed file is gone, so this has to follow the copy.
  Abandon();
  if (!written) error = "cannot write " + path + ": " + reason;
  return written;
}

void Recorder::Abandon() {
  // Also run by Start and the destructor, with or without a recording. stopped_ and frames_ are
  // left alone and can still be read afterwards.
  writer_.Abandon();
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  pending_.clear();
  pending_.shrink_to_fit();
}

}  // namespace screen_recorder
