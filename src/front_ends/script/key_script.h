// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key scripts of headless runs: UTF-8 text whose plain characters are typed
// as their CP932 bytes and whose braces name special keys ({Enter}, {Up},
// {Ctrl-A}, {Hex:1E}, {{ for a literal brace), actions ({Shot:PATH},
// {SaveDef}, {SaveDef:PATH}, {Record} ... {Record:PATH}) or what a hand does with the mouse
// ({Drag:X1,Y1,X2,Y2}, {Wheel:X,Y,N}).

#include <cstdint>
#include <string>
#include <vector>

namespace key_script {

// {Busy:K} or {Busy:K:N} is a key pressed while the program is at work: it
// is typed when the program checks for a key while busy for the N-th time
// from here (default 1), or at its next wait for a key if that comes first.
// K is one character or a key name ({Busy:E}, {Busy:Esc:3}).
// {SaveDef} saves the definition to a new file named after it in the
// current folder, {SaveDef:PATH} to exactly PATH.
// {Drag:X1,Y1,X2,Y2} presses the left button at screen pixel (X1, Y1),
// moves the pointer to (X2, Y2) one pixel at a time along the longer of the
// two distances, and lets the button go there: the press, each motion and
// the release each come when the program next waits for a key.
// {Wheel:X,Y,N} turns the wheel N notches at (X, Y) (N more than 0: away
// from the user), {Wheel:X,Y,N,Shift} with Shift held.
// {Record} starts recording the screens shown from there on and
// {Record:PATH} ends the recording and writes it to PATH as an animated GIF;
// each {Record} is ended by a {Record:PATH} before the next.
struct Item {
  enum class Kind { Key, Text, Shot, Busy, SaveDefinition, Drag, Wheel, StartRecording, WriteRecording };
  Kind kind{Kind::Key};
  std::vector<uint8_t> bytes;  // Key, Text and Busy: what one key press delivers
  std::string path;            // Shot: where the screenshot goes; SaveDefinition: where the
                               // definition file goes (empty: named after the definition);
                               // WriteRecording: where the recording goes
  int busyChecks{0};           // Busy: the busy check that types it
  int fromXPx{0};              // Drag: from here; Wheel: where the pointer is
  int fromYPx{0};
  int toXPx{0};                // Drag: to here
  int toYPx{0};
  int wheelSteps{0};           // Wheel: notches
  bool shift{false};           // Wheel: Shift held
  std::string text;            // Text: the character as the script has it (UTF-8)
};

// How many motions a {Drag} makes: one a pixel along its longer distance.
int DragMotions(const Item& drag);

// Returns false with a message naming the place of the fault when the
// script cannot be read.
bool Parse(const std::string& script, std::vector<Item>& items, std::string& error);

}  // namespace key_script
