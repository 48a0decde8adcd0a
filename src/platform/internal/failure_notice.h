// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window run started from a file manager or a menu has nobody at a
// terminal: what ends it before it is up (a definition file that cannot be
// read, a window that cannot open) would be written where nobody looks. Such
// a run keeps what it said, and its end shows it in a message window as
// well as on standard error.
//
// Choices made where the behaviour was left open:
// - "No terminal" is standard error not being a terminal and the process
//   having no controlling terminal (/dev/tty cannot be opened): a run from a
//   terminal with standard error sent to a file still has its terminal.
// - Headless runs and batch pictures never show a message window.
// - Once the program is up (its menu is shown) it says what goes wrong on
//   its own screen; only a failure before that is shown, and not the end
//   by a signal (SIGTERM when the session ends).

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace failure_notice {

// True when this process has no terminal to show messages on.
bool WithoutTerminal();

// Decides at the start of a run whether a start-up failure is to be shown:
// a window run (`options`) with `withoutTerminal`. When it is, what
// standard error gets is kept for the message as well as written.
void Arm(const platform::Options& options, bool withoutTerminal);

// The program is up: a failure from here on is shown on its own screen.
void Disarm();

// A byte the program wrote to the terminal before its screen opened (CP932).
void NoteTerminalByte(uint8_t byte);

// For a run ending with `status`: true when it shows a message, with its
// `title` and `text` (UTF-8) made of what the program said on its screen
// (or its terminal, before the screen opened) and on standard error.
bool Take(int status, std::string& title, std::string& text);

// The message made of `said` (CP932, lines ended by CR and/or LF, blanks
// around them dropped) and `errors` (UTF-8 lines): the title is the last
// line the program said (what ended it), else its first error, and names
// the program; the text is every line, what it said first.
void Compose(const std::string& said, const std::string& errors, std::string& title, std::string& text);

}  // namespace failure_notice
