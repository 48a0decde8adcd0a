// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start and end of the platform layer: its options, the choice of front end
// (window or headless) and the end of a run.

#include <string>
#include <vector>

namespace platform {

struct Options {
  bool headless{false};
  std::string keyScript;          // --keys: UTF-8 key script (headless runs)
  std::string screenshotPath;     // --screenshot: PNG written when the run ends
  std::string printerPath;        // --printer: where the hard copy's bytes go
  std::string clock;              // --clock "YYYY-MM-DD HH:MM": fixed date and time
  int windowScale{2};             // --scale: window size as a multiple of 640 x 480
  bool windowScaleGiven{false};   // --scale was on the command line
  int mouseButtons{2};            // --mouse-buttons: buttons the mouse driver reports
  int pngScale{1};                // --png-scale: the PNG at the end of the run enlarged N times
  std::string saveDefinitionPath; // --save-definition: the definition file written when the run ends
  bool vectorOnWhite{false};      // --vector-background white: SVG and PDF pictures on white paper
  // A batch picture: nobody is at the keyboard (every wait is answered, and
  // what the console says before the screen opens goes to standard error),
  // and the screen is written here when the run ends with status 0.
  std::string picturePath;
  bool Unattended() const { return !picturePath.empty(); }
  // --animate: the picture path takes the frames of an animation instead
  // (platform/animation.h), each shown for frameMs, played `loops` times
  // (0: for ever).
  bool animation{false};
  int frameMs{40};
  int loops{0};
};

// Starts the platform of the program itself: the options and the
// program's own arguments as the command line gave them, and Ctrl-C and
// SIGTERM handled as the end of the run.
void Start(const Options& options, const std::vector<std::string>& arguments);

// True for a "YYYY-MM-DD HH:MM" of a day that exists, which --clock can fix
// the clock at; else false with what --clock wants ("wants ...").
bool CheckClockText(const std::string& text, std::string& error);

// True when two files the run writes (--render, --screenshot,
// --save-definition, --printer) are one file, one write destroying the
// other; `message` then says which. Devices and pipes, written in place,
// may be shared.
bool OutputsClash(const Options& options, std::string& message);

// Starts the platform from options already read (tests use it). The program's
// command line is `arguments`.
void StartWithOptions(const Options& options, int argumentCount, const char* const* arguments);

const Options& CurrentOptions();

// The program is up and shows what goes wrong on its own screen. Until
// then, a window run started without a terminal shows in a message window
// what ended it (platform/internal/failure_notice.h).
void StartUpDone();

// Ends the run: writes the screenshot if one was asked for, closes the
// front end. Does not return.
[[noreturn]] void EndRun(int status);

// How many beeps were sounded since the start (tests read it).
int BeepCount();

// Saving the definition. The platform knows when the user asks for it (F2
// in the window, {SaveDef} in a key script, --save-definition at the end of
// a run) but not what a definition is: the shell hands it the function that
// writes one, once the definition exists. With `path` empty the function
// makes a new file in the current folder named after the definition, else
// it writes exactly `path`. It returns true with the path written in
// `report`, or false with the reason (UTF-8 both); it changes nothing in the
// program, so it may run at any moment the platform looks at the keyboard.
using SaveDefinitionHandler = bool (*)(const std::string& path, std::string& report);
void SetSaveDefinitionHandler(SaveDefinitionHandler handler);

// The Name as the menu holds it (UTF-8), for a front end that shows it (the
// page's title): the shell hands the platform the function that reads it.
using DefinitionNameHandler = std::string (*)();
void SetDefinitionNameHandler(DefinitionNameHandler handler);

}  // namespace platform

namespace platform {

// Tests: called instead of ending the run when a headless key script is used
// up and the program waits for another key. The handler must not return
// (a test throws to get back).
void SetScriptEndHandler(void (*handler)());

// Fuzzing: called instead of ending the process when the program ends (a
// fatal error, Quit). The handler must not return.
void SetRunEndHandler(void (*handler)(int status));

}  // namespace platform
