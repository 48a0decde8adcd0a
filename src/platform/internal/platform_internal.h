// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Services the pieces of the platform layer offer each other.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/internal/front_end.h"

namespace platform {

// Opens the front end chosen by the options. False with the reason when it
// cannot be shown.
bool OpenScreen(std::string& reason);

// The open front end, or null before the screen is opened.
FrontEnd* ActiveFrontEnd();

// Puts an open front end in place of the one the options chose (tests watch
// what the platform asks of theirs); its events are the keyboard.
void UseFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

// Shows the framebuffer and overlay if they changed since they were last
// shown. `Soon` limits this to about 60 times a second (for a busy program
// that only checks for keys); `Now` always shows a change.
enum class Refresh { Now, Soon };
void RefreshDisplay(Refresh when);

// Called when the key script of a headless run is used up and the program
// waits for another key.
[[noreturn]] void KeyScriptUsedUp();

// What the front end reports, carried out (input_events.cpp): keys into the
// keyboard buffer, text as CP932, the pointer's place, Quit, the window's
// and the key script's requests. Await waits at most `timeoutMs` for
// something to happen; Poll takes what already happened, WhileBusy for a
// busy program's check for a key.
void DeliverEvents(const std::vector<InputEvent>& events);
void AwaitEvents(int timeoutMs);
void PollEvents();
void PollEventsWhileBusy();

// The pointer's latest place the user gave it, once; false when it did not
// move since. Forget drops a motion older than a placement by the program.
bool TakePointerMotion(int& xPx, int& yPx);
void ForgetPointerMotion();

// Writes the screen to `path` as PNG, each pixel as `scale` x `scale`
// pixels; on failure writes why to stderr.
bool WriteScreenshot(const std::string& path, int scale = 1);

// Writes the screen to `path`: as SVG or PDF when its extension says so,
// else as PNG enlarged `pngScale` times; on failure writes why to stderr.
bool WritePicture(const std::string& path, int pngScale);
// The same, false with the reason in `error` ("PATH: reason"), writing nothing to stderr.
bool WritePictureFile(const std::string& path, int pngScale, std::string& error);

// What the window saves the screen as: F12 a PNG, Shift+F12 an SVG, F11's
// recording a GIF.
enum class ScreenFormat { Png, Svg, Gif };

// The name of a screen saved from the window at `localTime`:
// zerlin-YYYY-MM-DD-HHMMSS.png (or .svg, .gif), with "-2", "-3" ... for
// `attempt` 2, 3 ... when the first is taken.
std::string TimedScreenshotName(const std::tm& localTime, int attempt, ScreenFormat format = ScreenFormat::Png);

// Writes the screen to a new file in the current directory named by the
// local date and time. `path` receives its full path, `error` why not.
bool SaveScreenNamedByTime(std::string& path, std::string& error, ScreenFormat format = ScreenFormat::Png);

// The same for what `write` writes to the name it is given (in the current
// directory); a name it fails to write is not left behind.
bool SaveNamedByTime(ScreenFormat format, const std::function<bool(const std::string& name, std::string& error)>& write,
                     std::string& path, std::string& error);

// Recordings of the screens shown (recording.cpp): F11 in the window
// starts one and ends it, writing it to a file named by the date and time;
// a key script's {Record} starts one and {Record:PATH} writes it there.
// Every screen the display is given is offered (`atWait`: at a wait for
// input, where a headless run's clock moves on one frame). At the end of
// the run a window's recording is saved as F11 would, a script's that was
// not written is reported.
void OfferScreenToRecording(bool atWait);
void ToggleRecording(FrontEnd& frontEnd);
void StartScriptRecording();
void WriteScriptRecording(const std::string& path);
void EndRecording();
void ResetRecording();
// How long and how large a recording grows before it stops by itself
// (tests make them small); the default limits after ResetRecording.
void SetRecordingLimits(int64_t longestMs, int64_t largestBytes);

// Saves the definition through the shell's handler (see
// SetSaveDefinitionHandler); false with the reason when there is none yet.
bool SaveDefinitionNow(const std::string& path, std::string& report);

// The Name through the shell's handler (SetDefinitionNameHandler); empty
// when there is none yet.
std::string DefinitionName();

// A file the key script asked for was not written: the run ends with
// status 1.
void NoteFailedWrite();

// Graphics state back to "no screen yet" (a new start in tests).
void ResetGraphicsState();

// True while a screen is made anew as a whole (graphics::BeginWholeScreen):
// a busy program's refreshes wait for its end.
bool WholeScreenPending();

}  // namespace platform

#include <ctime>

namespace platform {

// Local date and time, or the fixed clock of the --clock option.
std::tm CurrentTime();

// The program's own arguments (long options removed).
int ProgramArgumentCount();
const char* ProgramArgument(int index);

}  // namespace platform

namespace platform {

// Whether the mouse pointer is shown, and where.
void PointerOverlay(bool& visible, int& xPx, int& yPx);

// The mouse's share of the front end's events, kept as the driver's actions
// (mouse.cpp): a motion counts while the left button is held.
void QueuePointerMotion(int xPx, int yPx);
void QueuePointerButton(InputEvent::Button button, bool pressed, int xPx, int yPx);
void QueueWheel(int steps, bool shift, int xPx, int yPx);
// No actions, the button up (a new start in tests).
void ResetPointerActions();

// Counts a beep (tests read the count through BeepCount).
void CountBeep();
// Counts beeps that were not sounded (repeats in a batch run).
void CountBeeps(uint64_t count);

}  // namespace platform
