// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/batch_answers.h"
#include "screen/console_device.h"
#include "screen/cp932.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "system/interruption.h"
#include "platform/internal/failure_notice.h"
#include "platform/internal/keyboard_queue.h"
#include "platform/internal/platform_internal.h"
#include "platform/speaker.h"

namespace dos {
namespace {

using platform::FrontEnd;

// Console output before the screen is opened goes to standard output. A
// double-byte character may arrive in two calls, so its first byte waits.
struct TerminalWriter {
  bool decided{false};
  bool utf8{false};
  uint8_t pendingLead{0};
};
TerminalWriter terminal;

bool TerminalUsesUtf8() {
  if (!terminal.decided) {
    terminal.decided = true;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') {
        std::string text(value);
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        terminal.utf8 = text.find("utf-8") != std::string::npos || text.find("utf8") != std::string::npos;
        break;
      }
    }
  }
  return terminal.utf8;
}

// A batch picture keeps standard output free: what the program says before
// its screen opens (reading the file, an error) goes to standard error, in
// UTF-8 like every message of a batch run.
bool BatchRun() { return platform::CurrentOptions().Unattended(); }

void WriteToTerminal(uint8_t byte) {
  failure_notice::NoteTerminalByte(byte);
  std::FILE* const stream = BatchRun() ? stderr : stdout;
  if (!(BatchRun() || TerminalUsesUtf8()) || (byte < 0x80 && terminal.pendingLead == 0)) {
    std::fputc(byte, stream);
    return;
  }
  std::string character;
  if (terminal.pendingLead != 0) {
    character.push_back(static_cast<char>(terminal.pendingLead));
    terminal.pendingLead = 0;
  } else if (cp932::IsLeadByte(byte)) {
    terminal.pendingLead = byte;
    return;
  }
  character.push_back(static_cast<char>(byte));
  std::fputs(cp932::ToUtf8(character).c_str(), stream);
}

// Without a screen the only keyboard is the terminal: a key wait there
// waits for Enter, and does not wait when standard input is no terminal.
uint8_t ReadTerminalKey() {
  std::fflush(stdout);
  if (BatchRun() || !isatty(STDIN_FILENO)) return 0x0D;
  unsigned char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
  }
  return 0x0D;
}

bool ScreenOpen() { return platform::ActiveFrontEnd() != nullptr; }

// Every look for a key is a point where the run may end: after Ctrl-C or
// SIGTERM it ends there, as after Quit.
void EndIfInterrupted() {
  if (const int signalNumber = interruption::Requested()) platform::EndRun(128 + signalNumber);
}

// How long one wait for input lasts at most: long enough to use no
// processor time, short enough for the caller to look around now and then.
constexpr int kIdleWaitMs = 250;

void WaitForInput() {
  platform::RefreshDisplay(platform::Refresh::Now);
  platform::AwaitEvents(kIdleWaitMs);
}

}  // namespace

void WriteChar(uint8_t byte) {
  if (graphics::IsGraphicsMode()) {
    console_device::Write(byte);
  } else {
    WriteToTerminal(byte);
  }
}

void WriteBytes(const void* bytes, size_t count) {
  const auto* data = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i) WriteChar(data[i]);
}

void WriteString(const char* text) { WriteBytes(text, std::strlen(text)); }

void WriteErrorByte(uint8_t byte) { std::fputc(byte, stderr); }

bool KeyAvailable(KeyCheck check) {
  EndIfInterrupted();
  if (!keyboard_queue::Empty()) return true;
  if (!ScreenOpen()) return false;
  switch (check) {
    case KeyCheck::Idle:
      // An action of the mouse is something to do (the menu takes it): no
      // wait, but what was drawn for the one before is shown.
      if (mouse::ActionWaiting()) {
        platform::RefreshDisplay(platform::Refresh::Now);
      } else {
        WaitForInput();
      }
      break;
    case KeyCheck::Busy:
      platform::RefreshDisplay(platform::Refresh::Soon);
      platform::PollEventsWhileBusy();
      break;
    case KeyCheck::Pending:
      platform::PollEvents();
      break;
  }
  return !keyboard_queue::Empty();
}

uint8_t ReadKey() {
  EndIfInterrupted();
  if (!ScreenOpen() && keyboard_queue::Empty()) return ReadTerminalKey();
  while (keyboard_queue::Empty()) {
    WaitForInput();
    // The program waits for a key here, not for the mouse.
    mouse::ForgetActions();
    EndIfInterrupted();
  }
  keyboard_queue::Source source = keyboard_queue::Source::Key;
  const uint8_t byte = keyboard_queue::Pop(&source);
  // E0h introduces the separate cursor keys; the same byte typed as text is
  // the first byte of a Shift-JIS character and stays.
  if (byte == 0xE0 && source == keyboard_queue::Source::Key) return 0x00;
  return byte;
}

uint8_t ReadAnswer(uint8_t goOn, const char* why, const char* shown) {
  if (BatchRun() && keyboard_queue::Empty()) {
    // Before the screen is open, what the program said went to standard
    // error already.
    if (ScreenOpen()) batch_answers::Report(shown != nullptr ? shown : console_device::TextSincePlaced(), goOn, why);
    return goOn;
  }
  if (!ScreenOpen() && keyboard_queue::Empty()) {
    // The terminal gives only Enter, which stands for the key wanted.
    ReadTerminalKey();
    return goOn;
  }
  const uint8_t key = ReadKey();
  if (key == 0x00 && KeyAvailable(KeyCheck::Pending)) ReadKey();
  return key;
}

size_t ReadLine(char* buffer, size_t maxChars) {
  // The cursor shows where the typing goes, also when the program had turned
  // it off; it is put back as it was.
  const bool cursorWasVisible = console_device::CursorVisible();
  console_device::SetCursorVisible(true);
  size_t length = 0;
  auto eraseLastCells = [](size_t cells) {
    for (size_t i = 0; i < cells; ++i) WriteString("\b \b");
  };
  // Length in bytes of the character that ends at `end`.
  auto lastCharacterLength = [&](size_t end) {
    size_t i = 0;
    size_t last = 0;
    while (i < end) {
      last = cp932::CharacterLength(buffer, end, i);
      i += last;
    }
    return last;
  };
  for (;;) {
    const uint8_t byte = ReadKey();
    if (byte == 0x0D) break;
    if (byte == 0x00) {
      ReadKey();  // the scan code of an extended key; such keys do nothing here
      continue;
    }
    if (byte == 0x08) {
      if (length > 0) {
        const size_t cells = lastCharacterLength(length);
        length -= cells;
        eraseLastCells(cells);
      }
      continue;
    }
    if (byte == 0x1B) {
      eraseLastCells(length);
      length = 0;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) continue;
    uint8_t character[2] = {byte, 0};
    size_t characterLength = 1;
    if (cp932::IsLeadByte(byte)) {
      character[1] = ReadKey();
      characterLength = 2;
    }
    if (length + characterLength > maxChars) {
      speaker::Tone(speaker::kBeepFrequencyHz, speaker::kBeepDurationMs);
      continue;
    }
    for (size_t i = 0; i < characterLength; ++i) {
      buffer[length++] = static_cast<char>(character[i]);
      WriteChar(character[i]);
    }
  }
  buffer[length] = '\0';
  WriteChar(0x0D);
  console_device::SetCursorVisible(cursorWasVisible);
  return length;
}

Date GetDate() {
  const std::tm now = platform::CurrentTime();
  return Date{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

Time GetTime() {
  const std::tm now = platform::CurrentTime();
  return Time{now.tm_hour, now.tm_min, now.tm_sec};
}

int ArgumentCount() { return platform::ProgramArgumentCount(); }
const char* Argument(int index) { return platform::ProgramArgument(index); }

void Exit(int status) { platform::EndRun(status); }

}  // namespace dos
