// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operating-system services the program uses: console output, keyboard,
// date and time, the command line and program end.
//
// Choices made where the behaviour was left open:
// - Before the screen is opened, console output goes to standard output,
//   turned into UTF-8 when the locale uses UTF-8; afterwards it goes to the
//   text console on the screen.
// - Keys never spin the processor: when the program looks for a key and none
//   is pending, the front end waits for the next event (a few ms at most).
// - Without a screen there is no keyboard but the terminal: a blocking key
//   read waits for Enter on standard input when it is a terminal and
//   returns 0Dh (at once when it is not).
// - Every look for a key (KeyAvailable, ReadKey) is where a run that got
//   Ctrl-C or SIGTERM ends, as after Quit (platform/interruption.h).

#include <cstddef>
#include <cstdint>

namespace dos {

// Character output (one byte, through the console with its escape sequences).
void WriteChar(uint8_t byte);
// Write to standard output: the same console, several bytes at once.
void WriteBytes(const void* bytes, size_t count);
void WriteString(const char* text);  // up to its NUL

// One byte to standard error (handle 2), unbuffered and unconverted.
void WriteErrorByte(uint8_t byte);

// How the caller looks for a key. `Idle` is a program that has nothing to do
// until a key comes (the menu loop); `Busy` is a program at work that only
// checks whether the user pressed a key (E to stop a drawing); `Pending`
// asks whether more of what was typed is still waiting (the second byte of
// a key, keys typed ahead), which never waits and in a headless run never
// types a key of the script.
enum class KeyCheck { Idle, Busy, Pending };

// True when a key is waiting. An `Idle` check with no key pending waits for
// the next input event first, so a loop of idle checks does not spin; it
// does not wait while an action of the mouse waits for the program (the
// menu loop takes those, platform/mouse.h).
bool KeyAvailable(KeyCheck check = KeyCheck::Idle);

// Reads one byte without echo, waiting for it. Extended keys arrive as 00h
// followed by their scan code; an E0h key prefix is turned into 00h.
uint8_t ReadKey();

// Waits for the key the program needs to go on: reads a key as ReadKey
// does, an extended key's scan code with it, and returns its first byte.
// `goOn` is a key that lets the program go on from this wait; `why` says in
// a few English words what it does there ("goes on drawing"), or is null
// when any key will do. A batch run has nobody at the keyboard: it does not
// wait but answers `goOn`, and standard error gets what the screen showed
// (`shown`, CP932; null: what the console wrote since its cursor was last
// placed) with the answer and why. Any other wait of a batch run ends it
// with status 1.
uint8_t ReadAnswer(uint8_t goOn, const char* why = nullptr, const char* shown = nullptr);

// Buffered line input: reads a line with echo and simple editing (BS removes
// the last character, Esc the whole line) until Enter. At most
// `maxChars` bytes are stored; further characters beep. `buffer` receives
// the text followed by a NUL and must hold maxChars + 1 bytes. Returns the
// number of bytes read.
size_t ReadLine(char* buffer, size_t maxChars);

struct Date {
  int year{0};   // full year, e.g. 2026
  int month{0};  // 1..12
  int day{0};    // 1..31
};
struct Time {
  int hour{0};    // 0..23
  int minute{0};  // 0..59
  int second{0};
};
Date GetDate();
Time GetTime();

// The program's own arguments as the user gave them, long options ("--x")
// and their values removed. Index 0 is the first argument.
int ArgumentCount();
const char* Argument(int index);

// Ends the program with the given status (0 = normal end).
[[noreturn]] void Exit(int status);

}  // namespace dos
