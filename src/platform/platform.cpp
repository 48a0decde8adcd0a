// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation.h"
#include "platform/batch_answers.h"
#include "platform/internal/failure_notice.h"
#include "system/files.h"
#include "screen/console_device.h"
#include "screen/framebuffer.h"
#include "system/interruption.h"
#include "platform/internal/keyboard_queue.h"
#include "platform/internal/platform_internal.h"
#include "pictures/png_writer.h"
#include "platform/printer.h"
#include "platform/speaker.h"
#include "platform/version.h"
#include "pictures/vector_file.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Carries a run from its options to its exit status. Start or StartWithOptions brings this state
// back to a beginning through Reset, OpenScreen makes the front end the options ask for,
// RefreshDisplay hands it the framebuffer when something changed, and EndRun writes the requested
// files, closes the front end and leaves the process. They share the one `state` below without a
// lock. A failed screenshot is only remembered in it until EndRun turns it into the status. Reset
// leaves the handlers alone, so they can be installed before or after it.
struct PlatformState {
  Options options;
  std::vector<std::string> arguments;
  std::unique_ptr<FrontEnd> frontEnd;
  // `clock` counts only while this is true; otherwise CurrentTime asks the system.
  bool fixedClock{false};
  std::tm clock{};
  int beepCount{0};
  // The overlay of the last Present. A cursor or pointer change is found by comparing with it, as
  // the framebuffer's own change flag does not cover them.
  Overlay shownOverlay;
  // When a screen was last presented, not when a refresh was last asked for.
  Clock::time_point lastRefresh{};
  void (*scriptEndHandler)(){nullptr};
  void (*runEndHandler)(int){nullptr};
  SaveDefinitionHandler saveDefinitionHandler{nullptr};
  DefinitionNameHandler definitionNameHandler{nullptr};
  bool writeFailed{false};  // a --screenshot, {Shot:PATH} or {SaveDef} was not written

  // EndRun closes the front end itself. Any other end of the program runs
  // this: Xlib, for one, calls exit() when the display goes away, and
  // closing the window then waits forever on the broken connection (at full
  // processor load). So the front end is left as it is, still reachable.
  ~PlatformState() { frontEndLeftAtExit = frontEnd.release(); }
  static inline FrontEnd* frontEndLeftAtExit{nullptr};
};
PlatformState state;
// Set once by whoever puts the program together; a new start keeps them.
FrontEndMakers frontEndMakers;

enum class ClockText { Clock, NotAClock, NoSuchDay };

// Writes `clock` only when the result is Clock. "2023-02-29 10:00" has the right form but gives
// NoSuchDay; "2023-02-28 24:00" gives NotAClock.
ClockText ReadClock(const std::string& text, std::tm& clock) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char tail = 0;
  // The final %c catches trailing text: "2024-01-05 10:00x" converts six values instead of five
  // and is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5)
    return ClockText::NotAClock;
  // The tests for negative hours and minutes are needed because %2d also reads a sign: "-1" is a
  // complete two-character number.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hour < 0 ||
      minute < 0)
    return ClockText::NotAClock;
  // 2000 is a leap year, 1900 is not.
  const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int daysInMonth[12] = {31, leapYear ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > daysInMonth[month - 1]) return ClockText::NoSuchDay;
  // Seconds, weekday and day of the year stay 0. The year counts from 1900 and the month from 0,
  // so March 2024 is stored as 124 and 2.
  clock = std::tm{};
  clock.tm_year = year - 1900;
  clock.tm_mon = month - 1;
  clock.tm_mday = day;
  clock.tm_hour = hour;
  clock.tm_min = minute;
  return ClockText::Clock;
}

display_list::Background VectorBackground() {
  return state.options.vectorOnWhite ? display_list::Background::White : display_list::Background::Black;
}

// Closes the old front end before its options are replaced, then clears what belongs to one run.
void Reset(const Options& options) {
  if (state.frontEnd) state.frontEnd->Close();
  state.frontEnd.reset();
  state.options = options;
  state.writeFailed = false;
  state.arguments.clear();
  // A clock text that does not read leaves the run on the system's time without a message;
  // CheckClockText is what explains the fault.
  state.fixedClock = !options.clock.empty() && ReadClock(options.clock, state.clock) == ClockText::Clock;
  state.beepCount = 0;
  state.shownOverlay = Overlay{};
  state.lastRefresh = Clock::time_point{};
  // The window can save the screen as SVG at any moment; a batch picture
  // names its format. (The page records nothing: display_list.h.)
  vector_picture::Format format;
  // Only the yes or no of FormatOfPath matters here; WritePictureFile asks for the format again
  // when it writes.
  display_list::SetRecording(!options.headless || vector_file::FormatOfPath(options.picturePath, format));
  ResetGraphicsState();
  ResetRecording();
  keyboard_queue::Init();
  ResetPointerActions();
  console_device::Init([] { speaker::Tone(speaker::kBeepFrequencyHz, speaker::kBeepDurationMs); });
  batch_answers::Reset();
}

}  // namespace

void Start(const Options& options, const std::vector<std::string>& arguments) {
  // Standard error is written a line at a time, not a byte at a time (the
  // terminal text of a batch run comes a byte at a time); every message
  // ends its line.
  static char errorLine[4096];
  // setvbuf has to come before any output on the stream, and the stream keeps using the buffer
  // until the process ends, hence the static array.
  std::setvbuf(stderr, errorLine, _IOLBF, sizeof errorLine);
  Reset(options);
  state.arguments = arguments;
  // Only a window run may show its failure in a message box; the others do
  // not even look for a terminal.
  const bool mayShowFailure = frontEndMakers.showFailure != nullptr && !options.headless && !options.Unattended();
  failure_notice::Arm(options, mayShowFailure && failure_notice::WithoutTerminal());
  interruption::Install();
}

void StartUpDone() { failure_notice::Disarm(); }

// Looks at each pair of the four output options once and reports the first clash, such as --render
// and --screenshot both naming a.png. Paths given inside a key script are not compared.
bool OutputsClash(const Options& options, std::string& message) {
  std::vector<std::pair<std::string, std::string>> outputs = {{"--render", options.picturePath},
                                                              {"--screenshot", options.screenshotPath},
                                                              {"--save-definition", options.saveDefinitionPath},
                                                              {"--printer", options.printerPath}};
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [option, path] = outputs[i];
    if (path.empty() || files::WrittenInPlace(path)) continue;
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      if (outputs[j].second.empty() || !files::SameFile(path, outputs[j].second)) continue;
      message = option + " " + path + " and " + outputs[j].first + " " + outputs[j].second +
                " name the same file: one would destroy the other";
      return true;
    }
  }
  return false;
}

// Runs the same reader as Reset and throws the time away, so a text accepted here is one that
// Reset will use. `error` is touched only on failure.
bool CheckClockText(const std::string& text, std::string& error) {
  std::tm clock{};
  switch (ReadClock(text, clock)) {
    case ClockText::Clock:
      return true;
    case ClockText::NotAClock:
      error = "wants \"YYYY-MM-DD HH:MM\"";
      return false;
    case ClockText::NoSuchDay:
      error = "wants a day that exists";
      return false;
  }
  return false;
}

// Unlike Start, this leaves stderr's buffering, the failure notice and the signal handlers as they
// are. The arguments are copied, so the caller's array need not outlive the call.
void StartWithOptions(const Options& options, int argumentCount, const char* const* arguments) {
  Reset(options);
  for (int i = 0; i < argumentCount; ++i) state.arguments.emplace_back(arguments[i]);
}

void SetScriptEndHandler(void (*handler)()) { state.scriptEndHandler = handler; }

void SetRunEndHandler(void (*handler)(int status)) { state.runEndHandler = handler; }

void SetSaveDefinitionHandler(SaveDefinitionHandler handler) { state.saveDefinitionHandler = handler; }

void SetDefinitionNameHandler(DefinitionNameHandler handler) { state.definitionNameHandler = handler; }

std::string DefinitionName() { return state.definitionNameHandler != nullptr ? state.definitionNameHandler() : ""; }

bool SaveDefinitionNow(const std::string& path, std::string& report) {
  if (state.saveDefinitionHandler == nullptr) {
    report = "the program ended before it had a definition";
    return false;
  }
  return state.saveDefinitionHandler(path, report);
}

const Options& CurrentOptions() { return state.options; }

int BeepCount() { return state.beepCount; }
void CountBeep() { CountBeeps(1); }
// Stops at INT_MAX instead of overflowing. The comparison is made in 64 bits before the cast: with
// room for 2 more, a count of 5 adds 2.
void CountBeeps(uint64_t count) {
  const uint64_t room = static_cast<uint64_t>(INT_MAX - state.beepCount);
  state.beepCount += static_cast<int>(count < room ? count : room);
}

void SetFrontEndMakers(const FrontEndMakers& makers) { frontEndMakers = makers; }

// The old front end is gone before the new one is tried, and the new one becomes active only once
// its Open succeeds. After a failure ActiveFrontEnd() is therefore null.
bool OpenScreen(std::string& reason) {
  if (state.frontEnd) {
    state.frontEnd->Close();
    state.frontEnd.reset();
  }
  const FrontEndMaker make = state.options.headless ? frontEndMakers.headless : frontEndMakers.window;
  if (make == nullptr) {
    reason = "no front end was installed for this run";
    return false;
  }
  std::unique_ptr<FrontEnd> frontEnd = make(state.options);
  if (!frontEnd->Open(reason)) return false;
  UseFrontEnd(std::move(frontEnd));
  return true;
}

// Takes ownership of a front end that is already open. Clearing the shown overlay and marking the
// framebuffer changed makes the next refresh present the whole screen, though the picture itself
// may be the same as before.
void UseFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
  if (state.frontEnd) state.frontEnd->Close();
  state.frontEnd = std::move(frontEnd);
  state.shownOverlay = Overlay{};
  framebuffer::MarkChanged();
}

FrontEnd* ActiveFrontEnd() { return state.frontEnd.get(); }

void RefreshDisplay(Refresh when) {
  if (!state.frontEnd) return;
  const Clock::time_point now = Clock::now();
  // Leaves before the change flag is taken, so a change put off here is still there for a later
  // call. After a present at 100 ms, a Soon at 110 ms returns and one at 116 ms goes on.
  if (when == Refresh::Soon && (WholeScreenPending() || now - state.lastRefresh < std::chrono::milliseconds(16))) {
    return;
  }
  Overlay overlay;
  overlay.cursorVisible = console_device::CursorVisible();
  overlay.cursorColumn = console_device::CursorColumn();
  overlay.cursorRow = console_device::CursorRow();
  // This also takes a waiting pointer motion from the window, through mouse::GetPosition.
  PointerOverlay(overlay.pointerVisible, overlay.pointerXPx, overlay.pointerYPx);
  // Where a hidden pointer is shows nothing: its motions need no new frame.
  if (!overlay.pointerVisible) overlay.pointerXPx = overlay.pointerYPx = 0;
  // A recording sees every screen shown, changed or not (it keeps time).
  OfferScreenToRecording(when == Refresh::Now);
  const bool overlayChanged = !(overlay == state.shownOverlay);
  // TakeChanged comes first so that it runs even when the overlay changed. The other way round,
  // the test would stop early, the flag would stay set and the same screen would be presented
  // again.
  if (!framebuffer::TakeChanged() && !overlayChanged) return;
  state.shownOverlay = overlay;
  state.lastRefresh = now;
  state.frontEnd->Present(framebuffer::Pixels(), overlay);
}

void NoteFailedWrite() { state.writeFailed = true; }

// Status 0 is only the starting point: EndRun raises it to 1 when a requested file was not
// written.
void KeyScriptUsedUp() {
  if (state.scriptEndHandler != nullptr) state.scriptEndHandler();
  EndRun(0);
}

namespace {

// The screen as PNG, each pixel a sharp block of scale x scale, made row by
// row as it is written.
bool WriteScreenPng(const std::string& path, int scale, std::string& error) {
  return png_writer::WriteIndexed(path, framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx, error,
                                  scale);
}

}  // namespace

// Notes the failure itself, because a {Shot:PATH} in the middle of a run does not end it; EndRun
// looks at the note later.
bool WriteScreenshot(const std::string& path, int scale) {
  std::string error;
  if (!WriteScreenPng(path, scale, error)) {
    std::fprintf(stderr, "morvat: screenshot not written: %s\n", error.c_str());
    state.writeFailed = true;
    return false;
  }
  return true;
}

bool WritePictureFile(const std::string& path, int pngScale, std::string& error) {
  vector_picture::Format format;
  // `format` is read only when the extension named a vector format, and `pngScale` only when it
  // did not.
  return vector_file::FormatOfPath(path, format)
             ? vector_file::WriteScreen(path, format, VectorBackground(), kProgramVersion, error)
             : WriteScreenPng(path, pngScale, error);
}

// Does not set writeFailed, so the caller has to act on the result, as EndRun does.
bool WritePicture(const std::string& path, int pngScale) {
  std::string error;
  if (!WritePictureFile(path, pngScale, error)) {
    std::fprintf(stderr, "morvat: picture not written: %s\n", error.c_str());
    return false;
  }
  return true;
}

// For 5 March 2024, 09:07:02, attempt 2 and Svg this gives zerlin-2024-03-05-090702-2.svg; attempt
// 1 has no number.
std::string TimedScreenshotName(const std::tm& localTime, int attempt, ScreenFormat format) {
  char name[64];
  std::snprintf(name, sizeof name, "zerlin-%04d-%02d-%02d-%02d%02d%02d", localTime.tm_year + 1900,
                localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
  std::string text = name;
  if (attempt > 1) text += "-" + std::to_string(attempt);
  return text + (format == ScreenFormat::Svg ? ".svg" : format == ScreenFormat::Gif ? ".gif" : ".png");
}

bool SaveScreenNamedByTime(std::string& path, std::string& error, ScreenFormat format) {
  return SaveNamedByTime(
      format,
      [format](const std::string& name, std::string& reason) {
        // The pngScale option is not passed on here.
        return format == ScreenFormat::Svg
                   ? vector_file::WriteScreen(name, vector_picture::Format::Svg, VectorBackground(), kProgramVersion,
                                              reason)
                   : png_writer::WriteIndexed(name, framebuffer::Pixels(), framebuffer::kWidthPx,
                                              framebuffer::kHeightPx, reason);
      },
      path, error);
}

bool SaveNamedByTime(ScreenFormat format, const std::function<bool(const std::string&, std::string&)>& write,
                     std::string& path, std::string& error) {
  // The real time even under --clock: the files of a session must sort by
  // when they were made.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char folder[4096];
  // Without a readable current directory the reported path is just the file name.
  const std::string directory = getcwd(folder, sizeof folder) != nullptr ? std::string(folder) + "/" : "";
  constexpr int kMostAttempts = 100;
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string name = TimedScreenshotName(local, attempt, format);
    // Claiming the name first keeps two saves in one second apart.
    const int claimed = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Only a taken name is worth another attempt: a third save within one second passes the plain
    // name and "-2" and gets "-3". Other errors, such as a missing permission, end the search.
    if (claimed < 0 && errno == EEXIST) continue;
    if (claimed < 0) {
      error = name + ": " + std::strerror(errno);
      return false;
    }
    // Only the name was needed; `write` is given that name and opens the file itself.
    close(claimed);
    // Set before the write, so after a failure `path` names a file that has been removed.
    path = directory + name;
    if (write(name, error)) return true;
    unlink(name.c_str());
    return false;
  }
  error = "every name for this second is taken";
  return false;
}

// The order matters: whatever can still change the status comes before the failure notice is
// taken, and whatever needs the screen comes before the front end is closed. A status that is
// already nonzero is kept, except that a failed animation sets 1.
void EndRun(int status) {
  batch_answers::Finish();
  if (state.runEndHandler != nullptr) state.runEndHandler(status);
  std::fflush(stdout);
  if (!state.options.saveDefinitionPath.empty()) {
    std::string report;
    // Tried even when the run has failed.
    if (!SaveDefinitionNow(state.options.saveDefinitionPath, report)) {
      std::fprintf(stderr, "morvat: definition not saved: %s\n", report.c_str());
      if (status == 0) status = 1;
    }
  }
  // A failed run still gets its screenshot, provided a screen was opened.
  if (state.frontEnd && !state.options.screenshotPath.empty()) {
    if (!WriteScreenshot(state.options.screenshotPath, state.options.pngScale) && status == 0) status = 1;
  }
  // A batch picture is written only when the definition could be drawn;
  // an animation is finished only then.
  if (state.options.animation) {
    std::string error;
    // Called for a failed run too, with false, so the animation is ended either way.
    if (!EndAnimation(state.frontEnd && status == 0, error)) {
      std::fprintf(stderr, "morvat: animation not written: %s\n", error.c_str());
      status = 1;
    }
  } else if (state.frontEnd && state.options.Unattended() && status == 0) {
    if (!WritePicture(state.options.picturePath, state.options.pngScale)) status = 1;
  }
  // Stays ahead of the writeFailed test, so that a failure noted while the recording ends still
  // reaches the status.
  EndRecording();
  if (state.writeFailed && status == 0) status = 1;
  printer::Close();
  std::string failureTitle;
  std::string failureText;
  // Needs the final status, so nothing below changes it. The texts are kept until the window is
  // gone.
  const bool showFailure = failure_notice::Take(status, failureTitle, failureText);
  if (state.frontEnd) {
    state.frontEnd->Close();
    state.frontEnd.reset();
  }
  if (showFailure) frontEndMakers.showFailure(failureTitle, failureText);
  std::fflush(stdout);
  // Returns only when no signal was noted. Otherwise the process ends by that signal, the caller
  // sees it as such, and `status` is not used.
  interruption::EndLikeTheSignal();
  std::exit(status);
}

// A fixed clock stands still for the whole run.
std::tm CurrentTime() {
  if (state.fixedClock) return state.clock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int ProgramArgumentCount() { return static_cast<int>(state.arguments.size()); }

// The pointer is good until the next Reset clears the arguments; an index out of range gives an
// empty string, not null.
const char* ProgramArgument(int index) {
  if (index < 0 || index >= static_cast<int>(state.arguments.size())) return "";
  return state.arguments[static_cast<size_t>(index)].c_str();
}

}  // namespace platform
