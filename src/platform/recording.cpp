// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings of the screens shown: F11 in the window, {Record} ...
// {Record:PATH} in a key script. What a recording keeps (the frames, their
// times, its limits) is the recorder's (pictures/screen_recorder.h); here
// it is started, given every screen the display is given, and written.
//
// The screen is recorded as the program drew it, as F12 saves it: the
// cursor and the pointer drawn over it are not in it. In the window a
// frame lasts as long as it was shown; a headless run has no clock of its
// own, so there every wait for input (a key, each motion of a drag, a turn
// of the wheel) shows its screen for kHeadlessFrameMs, and the screens a
// busy program shows between its waits are not recorded (how many there
// are would depend on the machine's speed).

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "pictures/screen_recorder.h"
#include "platform/internal/platform_internal.h"
#include "screen/framebuffer.h"

namespace platform {
#ifndef __EMSCRIPTEN__
namespace {

constexpr int64_t kHeadlessFrameMs = 40;
constexpr const char* kRecordingStatus = "recording (F11 ends it)";

struct RecordingState {
  screen_recorder::Recorder recorder;
  screen_recorder::Limits limits;
  bool fromWindow{false};  // F11's, saved by the date and time; else the script's
  int64_t headlessMs{0};   // a headless run's clock: kHeadlessFrameMs a wait
};
RecordingState recording;

bool Headless() { return CurrentOptions().headless; }

int64_t NowMs() {
  if (Headless()) return recording.headlessMs;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// When a recording ends: the screen shown now still shows for a frame in a
// headless run, since it was given at the wait where the recording ends.
int64_t EndMs() { return NowMs() + (Headless() ? kHeadlessFrameMs : 0); }

std::string WhyStopped(screen_recorder::Stop stop) {
  char text[64];
  if (stop == screen_recorder::Stop::Longest) {
    const int64_t ms = recording.limits.longestMs;
    if (ms % 60000 == 0) {
      std::snprintf(text, sizeof text, "it lasted %" PRId64 " minutes", ms / 60000);
    } else {
      std::snprintf(text, sizeof text, "it lasted %g s", static_cast<double>(ms) / 1000);
    }
  } else {
    std::snprintf(text, sizeof text, "it reached %g MB", static_cast<double>(recording.limits.largestBytes) / 1e6);
  }
  return text;
}

bool Begin(std::string& error) {
  return recording.recorder.Start(framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx, NowMs(),
                                  error, recording.limits);
}

// The window's recording written to a new file named by the date and
// time; `path` receives where.
bool SaveByTime(std::string& path, std::string& error) {
  const int64_t endMs = EndMs();
  const bool saved = SaveNamedByTime(
      ScreenFormat::Gif,
      [endMs](const std::string& name, std::string& reason) { return recording.recorder.Write(name, endMs, reason); },
      path, error);
  recording.recorder.Abandon();
  return saved;
}

// Ends the window's recording; `why` says why when it stopped by itself.
void SaveWindowRecording(FrontEnd& frontEnd, const std::string& why) {
  std::string path;
  std::string error;
  const bool saved = SaveByTime(path, error);
  frontEnd.ShowStatus("");
  if (!saved) {
    frontEnd.ShowNote("recording not saved: " + error);
  } else {
    frontEnd.ShowNote(why.empty() ? "recording saved as " + path : "recording stopped (" + why + "), saved as " + path);
  }
}

}  // namespace

void OfferScreenToRecording(bool atWait) {
  if (Headless()) {
    if (!atWait) return;
    recording.headlessMs += kHeadlessFrameMs;
  }
  if (!recording.recorder.recording()) return;
  const screen_recorder::Stop stop = recording.recorder.Offer(framebuffer::Pixels(), NowMs());
  if (stop == screen_recorder::Stop::None) return;
  FrontEnd* frontEnd = ActiveFrontEnd();
  if (recording.fromWindow && frontEnd != nullptr) {
    SaveWindowRecording(*frontEnd, WhyStopped(stop));
  } else {
    std::fprintf(stderr, "morvat: recording stopped (%s); {Record:PATH} writes what was recorded\n",
                 WhyStopped(stop).c_str());
  }
}

void ToggleRecording(FrontEnd& frontEnd) {
  if (recording.recorder.recording()) {
    if (recording.fromWindow) SaveWindowRecording(frontEnd, "");
    return;
  }
  std::string error;
  if (!Begin(error)) {
    frontEnd.ShowNote("recording not started: " + error);
    return;
  }
  recording.fromWindow = true;
  frontEnd.ShowStatus(kRecordingStatus);
}

void StartScriptRecording() {
  std::string error;
  recording.fromWindow = false;
  if (!Begin(error)) {
    std::fprintf(stderr, "morvat: recording not started: %s\n", error.c_str());
    NoteFailedWrite();
  }
}

void WriteScriptRecording(const std::string& path) {
  // A recording that could not start has been reported.
  if (!recording.recorder.recording()) return;
  std::string error;
  if (!recording.recorder.Write(path, EndMs(), error)) {
    std::fprintf(stderr, "morvat: recording not written: %s\n", error.c_str());
    NoteFailedWrite();
  }
}

void EndRecording() {
  if (!recording.recorder.recording()) return;
  if (recording.fromWindow) {
    // The window is closing: its title would say it for nobody.
    std::string path;
    std::string error;
    if (SaveByTime(path, error)) {
      std::fprintf(stderr, "morvat: recording saved as %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "morvat: recording not saved: %s\n", error.c_str());
    }
    if (FrontEnd* frontEnd = ActiveFrontEnd()) frontEnd->ShowStatus("");
    return;
  }
  std::fprintf(stderr, "morvat: recording not written: the run ended before its {Record:PATH}\n");
  recording.recorder.Abandon();
  NoteFailedWrite();
}

void ResetRecording() {
  recording.recorder.Abandon();
  recording.limits = screen_recorder::Limits{};
  recording.fromWindow = false;
  recording.headlessMs = 0;
}

void SetRecordingLimits(int64_t longestMs, int64_t largestBytes) {
  recording.limits.longestMs = longestMs;
  recording.limits.largestBytes = largestBytes;
}
#else
// The page records with the browser's own recorder (its Record button) and
// plays no key script, so nothing of the recorder is built into it.
void OfferScreenToRecording(bool) {}
void ToggleRecording(FrontEnd&) {}
void StartScriptRecording() {}
void WriteScriptRecording(const std::string&) {}
void EndRecording() {}
void ResetRecording() {}
void SetRecordingLimits(int64_t, int64_t) {}
#endif

}  // namespace platform
